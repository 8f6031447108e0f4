# The Python package's extension module (python/): built by default where
# Python's development files and pybind11 are found (Debian's python3-dev and
# pybind11-dev). Cross and sanitizer builds leave it out: their code is for
# another machine, or needs a runtime that a stock interpreter does not load.
#
# The interpreter is the one that has Debian's NumPy, pandas and Dask:
# /usr/bin/python3 unless -DPython3_EXECUTABLE names another (a pyenv or
# virtual-environment python3 first on PATH would otherwise be found).

set(orvand_python_default OFF)
if(NOT CMAKE_CROSSCOMPILING AND NOT ORVAND_SANITIZE AND NOT ORVAND_FUZZ)
  if(NOT Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python interpreter the extension module is built for")
  endif()
  find_package(Python3 COMPONENTS Interpreter Development.Module QUIET)
  if(Python3_FOUND)
    find_package(pybind11 CONFIG QUIET)
  endif()
  if(Python3_FOUND AND pybind11_FOUND)
    set(orvand_python_default ON)
  endif()
endif()
option(ORVAND_BUILD_PYTHON "Build the Python package's extension module (needs pybind11 and Python's headers)"
       ${orvand_python_default})

if(ORVAND_BUILD_PYTHON AND NOT (Python3_FOUND AND pybind11_FOUND))
  find_package(Python3 COMPONENTS Interpreter Development.Module REQUIRED)
  find_package(pybind11 CONFIG REQUIRED)
endif()

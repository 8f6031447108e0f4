# GeographicLib, found once for the whole build: the geodesics room
# (geodesics/) is built over it, and the test suites compare with it.
#
# Debian's libgeographiclib-dev installs a pkg-config file; its
# FindGeographicLib.cmake lies outside CMake's module path. A cross build
# cannot have it: the -dev package cannot be installed for two architectures
# at once, its runtime can. There the target's runtime library is linked with
# the architecture-neutral headers of the host's -dev package.
#
# Sets ORVAND_HAVE_GEOGRAPHICLIB and, where found, the imported target
# PkgConfig::GEOGRAPHICLIB, visible in every directory of the build.
# Nothing is required here: whoever needs GeographicLib says so.

set(ORVAND_HAVE_GEOGRAPHICLIB OFF)
if(CMAKE_CROSSCOMPILING)
  find_library(ORVAND_GEOGRAPHICLIB_RUNTIME NAMES libGeographicLib.so.23)
  if(ORVAND_GEOGRAPHICLIB_RUNTIME)
    add_library(PkgConfig::GEOGRAPHICLIB SHARED IMPORTED GLOBAL)
    set_target_properties(PkgConfig::GEOGRAPHICLIB PROPERTIES IMPORTED_LOCATION ${ORVAND_GEOGRAPHICLIB_RUNTIME})
    set(ORVAND_HAVE_GEOGRAPHICLIB ON)
  endif()
else()
  find_package(PkgConfig)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(GEOGRAPHICLIB IMPORTED_TARGET GLOBAL geographiclib)
    if(GEOGRAPHICLIB_FOUND)
      set(ORVAND_HAVE_GEOGRAPHICLIB ON)
    endif()
  endif()
endif()

# Export names of the two spellings. The Linux build exports the names of
# orvand/orvand.map (the list tests/expected_exports.txt repeats); the
# Windows build exports the same functions, twelve of them spelled
# differently in letter case. include/orvand.h says which and how, in its
# block of ORVAND_* macros: that block is the one place the two spellings
# are paired, and everything here is read from it.

# The names of a linker version script's global: section, in order.
function(orvand_version_script_names file out_var)
  file(READ ${file} text)
  string(REGEX REPLACE "/\\*[^*]*\\*/" "" text "${text}")
  string(REGEX MATCH "global:(.*)local:" section "${text}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${CMAKE_MATCH_1}")
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()

# The names of a list with one name a line, '#' starting a comment line.
function(orvand_list_file_names file out_var)
  file(STRINGS ${file} lines REGEX "^[A-Za-z_]")
  set(${out_var} ${lines} PARENT_SCOPE)
endfunction()

# The Windows spellings of a list of Linux names, in the same order.
function(orvand_windows_names linux_names out_var)
  set(header ${PROJECT_SOURCE_DIR}/include/orvand.h)
  file(READ ${header} text)
  set(define "#  define ORVAND_[A-Z0-9_]+ [A-Za-z0-9_]+\n")
  string(REGEX MATCH "#if defined\\(_WIN32\\) \\|\\| defined\\(_WIN32_WCE\\)\n((${define})+)#else\n((${define})+)#endif"
         block "${text}")
  if(NOT block)
    message(FATAL_ERROR "${header}: the block of ORVAND_* spellings (Windows, then Linux) was not found")
  endif()
  set(windows_block "${CMAKE_MATCH_1}")
  set(linux_block "${CMAKE_MATCH_3}")
  string(REGEX MATCHALL "ORVAND_[A-Z0-9_]+ [A-Za-z0-9_]+" windows_pairs "${windows_block}")
  string(REGEX MATCHALL "ORVAND_[A-Z0-9_]+ [A-Za-z0-9_]+" linux_pairs "${linux_block}")
  list(LENGTH windows_pairs count)
  list(LENGTH linux_pairs linux_count)
  if(NOT count EQUAL linux_count)
    message(FATAL_ERROR "${header}: ${count} Windows spellings but ${linux_count} Linux spellings")
  endif()
  foreach(pair IN LISTS windows_pairs)
    string(REPLACE " " ";" pair "${pair}")
    list(GET pair 0 macro)
    list(GET pair 1 spelling)
    set(windows_of_${macro} ${spelling})
  endforeach()
  foreach(pair IN LISTS linux_pairs)
    string(REPLACE " " ";" pair "${pair}")
    list(GET pair 0 macro)
    list(GET pair 1 spelling)
    if(NOT DEFINED windows_of_${macro})
      message(FATAL_ERROR "${header}: ${macro} has a Linux spelling but no Windows one")
    endif()
    set(windows_of_linux_${spelling} ${windows_of_${macro}})
  endforeach()
  set(result "")
  foreach(name IN LISTS linux_names)
    if(DEFINED windows_of_linux_${name})
      list(APPEND result ${windows_of_linux_${name}})
    else()
      list(APPEND result ${name})
    endif()
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
endfunction()

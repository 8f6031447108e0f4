cmake_minimum_required(VERSION 3.25)
# The header declares exactly the exports of the list, in both spellings,
# with the list's types and parameter names:
#   cmake -DLIST=orvand/exports.txt -DHEADER=include/orvand.h -P CheckHeaderExports.cmake
# Fails naming every prototype that is missing from the header or that the
# list does not have.
include(${CMAKE_CURRENT_LIST_DIR}/OrvandExports.cmake)
orvand_read_exports(${LIST})

set(listed "")
foreach(linux IN LISTS ORVAND_EXPORTS)
  orvand_export_prototype(${linux} ${linux} prototype)
  list(APPEND listed "${prototype}")
  if(NOT ORVAND_EXPORT_${linux}_WINDOWS STREQUAL linux)
    orvand_export_prototype(${linux} ${ORVAND_EXPORT_${linux}_WINDOWS} prototype)
    list(APPEND listed "${prototype}")
  endif()
endforeach()

file(READ ${HEADER} text)
# Comments out (a prototype in a comment declares nothing), then one space
# for every run of white space.
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
string(REGEX MATCHALL "ORVAND_API [A-Za-z0-9_]+ ORVAND_CALL [A-Za-z0-9_]+ ?\\([^)]*\\) ORVAND_NOEXCEPT" declarations
       "${text}")
set(declared "")
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE "^ORVAND_API ([A-Za-z0-9_]+) ORVAND_CALL ([A-Za-z0-9_]+) ?\\(([^)]*)\\) ORVAND_NOEXCEPT$"
         "\\1 \\2(\\3)" prototype "${declaration}")
  string(REPLACE "( " "(" prototype "${prototype}")
  string(REPLACE " )" ")" prototype "${prototype}")
  string(REPLACE "* " "*" prototype "${prototype}")
  if(prototype IN_LIST declared)
    message(SEND_ERROR "declared twice in ${HEADER}: ${prototype}")
  endif()
  list(APPEND declared "${prototype}")
endforeach()

set(failures 0)
foreach(prototype IN LISTS listed)
  if(NOT prototype IN_LIST declared)
    message("missing from ${HEADER} (or declared otherwise): ${prototype}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
foreach(prototype IN LISTS declared)
  if(NOT prototype IN_LIST listed)
    message("declared in ${HEADER} but not in ${LIST}: ${prototype}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
list(LENGTH listed listed_count)
list(LENGTH declared declared_count)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} differences between ${HEADER} (${declared_count} prototypes) and ${LIST} (${listed_count})")
endif()
message("${HEADER}: the ${declared_count} prototypes of ${LIST}, no more")

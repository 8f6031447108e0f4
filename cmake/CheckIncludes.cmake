# Checks the includes of the source tree against the rooms of the project
# (docs/architecture.md), as the CTest test include_rules runs it:
#   cmake -DROOT=<source dir> -P cmake/CheckIncludes.cmake
#
# 1. A project header is included by its folder ("catalogue/zones.h",
#    "cli/io.h"): a quoted include without a folder may name only the public
#    header orvand.h or a file that the build generates (the exports' rows,
#    Qt's .moc files), never a file of the tree.
# 2. The core (orvand/) includes only itself and orvand.h: no catalogue, no
#    front end.
# 3. The catalogue includes only the core and itself, each file the headers
#    of its own layer and of the layers below, never of one above. The layers
#    are read from the comment at the top of catalogue/CMakeLists.txt, lines
#    "#   layer NAME: FILE...", bottom to top, each FILE a name without its
#    extension (FILE.h, FILE.cpp, FILE.inc); a file of catalogue/ that no
#    layer lists is an error too.
# 4. The programs over orvand.so alone (Kelmot/, orvandTest/) and the text
#    conversions they share (text/) include orvand.h, text/ and their own
#    room only.
# 5. The geodesics (geodesics/, the adapter over GeographicLib) include the
#    core and themselves; the geoid models (heights/) only themselves; the
#    door (door/) the core, the catalogue, the geodesics, the geoid models
#    and itself; the tool (cli/) and the Python module
#    (python/src/) everything below them, never each other.

if(NOT ROOT)
  message(FATAL_ERROR "give -DROOT=<the project's source directory>")
endif()

set(faults "")
function(include_fault text)
  set(faults "${faults}\n  ${text}" PARENT_SCOPE)
endfunction()

# The quoted includes of a file, as a list.
function(quoted_includes file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The catalogue's layers, bottom to top: layer_of_<file> is the layer's
# position, layer_name_<position> its name.
file(STRINGS ${ROOT}/catalogue/CMakeLists.txt layer_lines REGEX "^#   layer ")
set(position 0)
foreach(line IN LISTS layer_lines)
  if(NOT line MATCHES "^#   layer ([a-z_]+): ([a-z_ ]+)$")
    message(FATAL_ERROR "catalogue/CMakeLists.txt: a layer line reads \"${line}\", not \"#   layer NAME: FILE...\"")
  endif()
  math(EXPR position "${position} + 1")
  set(layer_name_${position} ${CMAKE_MATCH_1})
  string(REPLACE " " ";" members "${CMAKE_MATCH_2}")
  foreach(member IN LISTS members)
    if(DEFINED layer_of_${member})
      message(FATAL_ERROR "catalogue/CMakeLists.txt: ${member} is in two layers")
    endif()
    set(layer_of_${member} ${position})
  endforeach()
endforeach()
if(position LESS 2)
  message(FATAL_ERROR "catalogue/CMakeLists.txt lists no layers (lines \"#   layer NAME: FILE...\")")
endif()

# The rooms whose files are checked, and every file name in them.
set(rooms orvand catalogue geodesics heights door text cli python/src Kelmot orvandTest tests bench include)
set(sources "")
foreach(room IN LISTS rooms)
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${room}/*.h ${ROOT}/${room}/*.c ${ROOT}/${room}/*.cpp
       ${ROOT}/${room}/*.inc)
  list(APPEND sources ${found})
endforeach()
set(tree_names "")
foreach(source IN LISTS sources)
  get_filename_component(name ${source} NAME)
  list(APPEND tree_names ${name})
endforeach()

foreach(source IN LISTS sources)
  quoted_includes(${ROOT}/${source} included)
  string(REGEX MATCH "^[^/]+" room "${source}")
  get_filename_component(stem ${source} NAME_WE)
  if(room STREQUAL "catalogue")
    if(NOT DEFINED layer_of_${stem})
      include_fault("${source}: in no layer of catalogue/CMakeLists.txt (add ${stem} to the line of its layer)")
      continue()
    endif()
    set(own_layer ${layer_of_${stem}})
  endif()
  foreach(name IN LISTS included)
    if(NOT name MATCHES "/")
      list(FIND tree_names ${name} in_tree)
      if(NOT name STREQUAL "orvand.h" AND NOT in_tree EQUAL -1)
        include_fault("${source}: #include \"${name}\" names no folder (the tree's root is the include directory)")
      endif()
    endif()
    if(room STREQUAL "orvand")
      if(NOT name MATCHES "^orvand/" AND NOT name STREQUAL "orvand.h")
        include_fault("${source}: the core includes \"${name}\"; it may include only orvand/ and orvand.h")
      endif()
    elseif(room STREQUAL "catalogue")
      if(name MATCHES "^catalogue/([^/]+)\\.[a-z]+$")
        set(their_stem ${CMAKE_MATCH_1})
        if(NOT DEFINED layer_of_${their_stem})
          include_fault("${source}: includes \"${name}\", which is in no layer of catalogue/CMakeLists.txt")
        elseif(layer_of_${their_stem} GREATER own_layer)
          set(above ${layer_name_${layer_of_${their_stem}}})
          set(own ${layer_name_${own_layer}})
          include_fault("${source}: includes \"${name}\" of the layer ${above}, above its own layer ${own}")
        endif()
      elseif(NOT name MATCHES "^orvand/")
        include_fault("${source}: the catalogue includes \"${name}\"; it may include only catalogue/ and orvand/")
      endif()
    elseif(room STREQUAL "geodesics")
      if(name MATCHES "/" AND NOT name MATCHES "^(orvand|geodesics)/")
        include_fault("${source}: includes \"${name}\"; geodesics/ may include only orvand/ and geodesics/")
      endif()
    elseif(room STREQUAL "heights")
      if(name MATCHES "/" AND NOT name MATCHES "^heights/")
        include_fault("${source}: includes \"${name}\"; heights/ may include only heights/")
      endif()
    elseif(room STREQUAL "door")
      if(name MATCHES "/" AND NOT name MATCHES "^(orvand|catalogue|geodesics|heights|door)/")
        include_fault("${source}: includes \"${name}\"; door/ may include only orvand/, catalogue/, geodesics/, heights/ and door/")
      endif()
    elseif(room STREQUAL "cli" AND name MATCHES "^python/")
      include_fault("${source}: includes \"${name}\"; the tool does not include the Python module")
    elseif(source MATCHES "^python/src/" AND name MATCHES "^cli/")
      include_fault("${source}: includes \"${name}\"; the Python module does not include the tool")
    elseif(room MATCHES "^(text|Kelmot|orvandTest)$")
      if(name MATCHES "/" AND NOT name MATCHES "^(${room}|text)/")
        include_fault("${source}: includes \"${name}\"; ${room}/ may include only orvand.h, text/ and ${room}/")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that break the rules of the rooms (cmake/CheckIncludes.cmake):${faults}")
endif()
list(LENGTH sources checked)
message(STATUS "The includes of ${checked} files keep the rooms and the catalogue's ${position} layers")

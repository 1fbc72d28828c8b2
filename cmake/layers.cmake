# The program's layers and the companions' libraries, one static library
# each, through which the build keeps the include graph:
#
#   kvadrix5_layer(TARGET FOLDER SOURCES file.cc... [PUBLIC target...] [PRIVATE target...]
#                  [HEADERS file.h...])
#
# A layer's include path holds its own folder and no other: a directory of
# the build holding one link, FOLDER, to the layer's folder, so that
# "FOLDER/file.h" is found and "other/file.h" only when another layer's
# path brings it. Linking a layer
# brings its path to the target linking it, PUBLIC ones onwards to that
# target's own users: a file sees exactly the layers its target links, and a
# header exactly those its target links PUBLIC. An include of a layer that
# is not linked fails to compile.
# HEADERS names files of the project's root (FOLDER "."), which is no
# layer's folder, linked one by one: the entry point's command line.
function(kvadrix5_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;PUBLIC;PRIVATE;HEADERS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kvadrix5_layer(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_library(${target} STATIC ${arg_SOURCES})
  set(include ${PROJECT_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${include})
  if(arg_HEADERS)
    foreach(header ${arg_HEADERS})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${include}/${header} SYMBOLIC)
    endforeach()
  else()
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${include}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${include})
  target_link_libraries(${target} PUBLIC kvadrix5_flags ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  set_property(GLOBAL APPEND PROPERTY KVADRIX5_LAYERS ${target})
  set_target_properties(${target} PROPERTIES KVADRIX5_FOLDER ${folder})
endfunction()

# Writes FILE, one line per layer: its folder, the folders its sources may
# include and those its headers may, as the build has worked them out from
# the links (the check tests/layer_includes.py reads it).
function(kvadrix5_write_layers file)
  get_property(layers GLOBAL PROPERTY KVADRIX5_LAYERS)
  set(content "")
  foreach(target ${layers})
    get_target_property(folder ${target} KVADRIX5_FOLDER)
    string(APPEND content "${folder}\t$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>"
                          "\t$<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${content}")
endfunction()

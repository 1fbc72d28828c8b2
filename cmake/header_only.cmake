# A header-only library of the build machine (Debian's /usr/include) made
# visible to a target:
#
#   kvadrix5_header_only(TARGET SCOPE FOLDER HEADER RESULT)
#
# finds FOLDER/HEADER and adds the folder that holds it to TARGET's include
# directories with SCOPE (PUBLIC, PRIVATE or INTERFACE), as a system
# folder. A cross compiler must not search the build machine's
# /usr/include: it searches in its place a folder that holds only a link to
# the library's own folder. RESULT is set in the caller to whether the
# header was found; where it was not, nothing is added.
function(kvadrix5_header_only target scope folder header result)
  string(MAKE_C_IDENTIFIER "${folder}" name)
  string(TOUPPER "${name}" name)
  set(found KVADRIX5_${name}_INCLUDE_DIR)
  find_path(${found} ${folder}/${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
    DOC "The folder that holds ${folder}/${header}")
  if(NOT ${found})
    set(${result} FALSE PARENT_SCOPE)
    return()
  endif()
  set(searched ${${found}})
  if(CMAKE_CROSSCOMPILING)
    set(searched ${PROJECT_BINARY_DIR}/headers/${folder})
    file(MAKE_DIRECTORY ${searched})
    file(CREATE_LINK ${${found}}/${folder} ${searched}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} SYSTEM ${scope} ${searched})
  set(${result} TRUE PARENT_SCOPE)
endfunction()

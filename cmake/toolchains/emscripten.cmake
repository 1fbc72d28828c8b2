# The web build: emscripten's own toolchain file, found through the emcc on
# the PATH (em-config knows where its installation lives), so that the same
# file serves Debian's package and an emsdk checkout.
find_program(KVADRIX5_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND ${KVADRIX5_EM_CONFIG} EMSCRIPTEN_ROOT
  OUTPUT_VARIABLE KVADRIX5_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
include(${KVADRIX5_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# Debian's emscripten runs its JavaScript optimizer under the system's node,
# which finds Debian's node modules (acorn) only through NODE_PATH. Without
# one given, the link steps get the folder that Debian's node-acorn is in.
if(NOT DEFINED ENV{NODE_PATH})
  execute_process(COMMAND dpkg -L node-acorn
    OUTPUT_VARIABLE KVADRIX5_ACORN_FILES ERROR_QUIET RESULT_VARIABLE KVADRIX5_DPKG_STATUS)
  if(KVADRIX5_DPKG_STATUS EQUAL 0 AND KVADRIX5_ACORN_FILES MATCHES "(^|\n)([^\n]*)/acorn/package.json")
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${CMAKE_MATCH_2})
  endif()
endif()

# How the tests start the programs. Natively they start the built files
# themselves. A cross build's executables run only under the emulator
# (CMAKE_CROSSCOMPILING_EMULATOR), and nothing here hands the target's
# executables to it by itself (no binfmt_misc): a test, itself running
# under the emulator, that starts a program makes the host's kernel execute
# it. So the tests start launcher scripts instead, which the kernel runs
# with the host's shell and which run the program under the emulator. They
# stand in the build's emulated/ directory, under the target's file names.
# Where the emulator itself starts the target's programs for the target's
# own processes (wine: a Windows program starting another), the tests start
# the built files, and the launchers serve native runners (.ci/windows).
#
#   kvadrix5_program_for_tests(TARGET VAR [RUNS_BESIDE_LAUNCHER])
#
# writes TARGET's launcher and sets VAR to what a test starts for TARGET.
# RUNS_BESIDE_LAUNCHER is for a program that looks for others in its own
# directory, which under the emulator is the directory of the file the
# emulator runs: it runs from a copy beside the launcher, renewed whenever
# the build has a newer one, so that a copy of the launcher in a test's
# scratch directory finds what stands there.

if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
  set(words ${CMAKE_CROSSCOMPILING_EMULATOR})
  list(POP_FRONT words name)
  find_program(KVADRIX5_EMULATOR ${name} REQUIRED)
  set(KVADRIX5_EMULATOR_COMMAND "'${KVADRIX5_EMULATOR}'")
  foreach(word ${words})
    string(APPEND KVADRIX5_EMULATOR_COMMAND " '${word}'")
  endforeach()
  unset(words)
  unset(name)
endif()

function(kvadrix5_program_for_tests target var)
  cmake_parse_arguments(PARSE_ARGV 2 arg "RUNS_BESIDE_LAUNCHER" "" "")
  if(NOT DEFINED KVADRIX5_EMULATOR_COMMAND)
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(launcher ${PROJECT_BINARY_DIR}/emulated/${target}${CMAKE_EXECUTABLE_SUFFIX})
  if(arg_RUNS_BESIDE_LAUNCHER)
    set(body "built='$<TARGET_FILE:${target}>'
copy=\"$(dirname \"$0\")/.${target}.target\"
if [ ! -e \"$copy\" ] || [ \"$built\" -nt \"$copy\" ]; then
  cp \"$built\" \"$copy.$$\" && mv -f \"$copy.$$\" \"$copy\" || exit 127
fi
exec ${KVADRIX5_EMULATOR_COMMAND} \"$copy\" \"$@\"
")
  else()
    set(body "exec ${KVADRIX5_EMULATOR_COMMAND} '$<TARGET_FILE:${target}>' \"$@\"\n")
  endif()
  file(GENERATE OUTPUT ${launcher}
    CONTENT "#!/bin/sh\n# ${target} of this build, under the emulator.\n${body}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
  if(CMAKE_SYSTEM_NAME STREQUAL CMAKE_HOST_SYSTEM_NAME)
    set(${var} ${launcher} PARENT_SCOPE)
  else()
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
  endif()
endfunction()

#   kvadrix5_not_under_emulator(REASON TEXT TESTS NAME...)
#
# marks tests of the current directory that cannot run under this build's
# emulator as disabled there: ctest lists them as not run, and says why when
# it starts. Call it after the tests are discovered. A native build or one
# that runs its tests natively is left alone.
function(kvadrix5_not_under_emulator)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "REASON" "TESTS")
  if(NOT DEFINED KVADRIX5_EMULATOR_COMMAND)
    return()
  endif()
  string(MD5 key "${arg_REASON}${arg_TESTS}")
  set(script ${CMAKE_CURRENT_BINARY_DIR}/not_under_emulator_${key}.cmake)
  list(JOIN arg_TESTS ", " names)
  set(content "message(\"Not run under ${KVADRIX5_EMULATOR}: ${names}: ${arg_REASON}\")\n")
  foreach(test ${arg_TESTS})
    string(APPEND content "set_tests_properties(\"${test}\" PROPERTIES DISABLED TRUE)\n")
  endforeach()
  file(WRITE ${script} "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

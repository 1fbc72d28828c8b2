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
#   kvadrix5_program_for_tests(TARGET VAR [NAMED_AS_LAUNCHER])
#
# writes TARGET's launcher and sets VAR to what a test starts for TARGET.
# NAMED_AS_LAUNCHER is for a program that finds others beside the file it
# was started as (its argv[0]): it is given the launcher's path as its name,
# so that a copy of the launcher in a test's scratch directory finds what
# stands there. Only qemu-user can do that (-0).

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
  cmake_parse_arguments(PARSE_ARGV 2 arg "NAMED_AS_LAUNCHER" "" "")
  if(NOT DEFINED KVADRIX5_EMULATOR_COMMAND)
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(launcher ${PROJECT_BINARY_DIR}/emulated/${target}${CMAKE_EXECUTABLE_SUFFIX})
  set(name_option "")
  if(arg_NAMED_AS_LAUNCHER)
    if(NOT KVADRIX5_EMULATOR MATCHES "/qemu-[^/]*$")
      message(FATAL_ERROR "${target} needs a launcher that passes its name on; "
                          "${KVADRIX5_EMULATOR} is not known to do that")
    endif()
    set(name_option " -0 \"$0\"")
  endif()
  set(body "exec ${KVADRIX5_EMULATOR_COMMAND}${name_option} '$<TARGET_FILE:${target}>' \"$@\"\n")
  file(GENERATE OUTPUT ${launcher}
    CONTENT "#!/bin/sh\n# ${target} of this build, under the emulator.\n${body}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
  # A Windows program is also started as from cmd.exe, which then shares its
  # console (wine names the host's root Z:).
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/emulated/${target}-from-cmd
      CONTENT "#!/bin/sh\n# ${target} of this build, started by cmd.exe under the emulator.\nexec ${KVADRIX5_EMULATOR_COMMAND} cmd /c \"Z:$<TARGET_FILE:${target}>\" \"$@\"\n"
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                       WORLD_READ WORLD_EXECUTE)
  endif()
  if(CMAKE_SYSTEM_NAME STREQUAL CMAKE_HOST_SYSTEM_NAME)
    set(${var} ${launcher} PARENT_SCOPE)
  else()
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
  endif()
endfunction()

#   kvadrix5_tests_not_run(REASON TEXT TESTS NAME...)
#
# marks tests of the current directory that cannot apply to this build as
# disabled: ctest lists them as not run, and says why when it starts. Call
# it after the tests are discovered, under the condition that rules them out.
function(kvadrix5_tests_not_run)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "REASON" "TESTS")
  string(MD5 key "${arg_REASON}${arg_TESTS}")
  set(script ${CMAKE_CURRENT_BINARY_DIR}/not_run_${key}.cmake)
  list(JOIN arg_TESTS ", " names)
  set(content "message(\"Not run: ${names}: ${arg_REASON}\")\n")
  foreach(test ${arg_TESTS})
    string(APPEND content "set_tests_properties(\"${test}\" PROPERTIES DISABLED TRUE)\n")
  endforeach()
  file(WRITE ${script} "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# How a test is declared: tests/CMakeLists.txt lists the program's tests,
# utf8/tests/CMakeLists.txt the companion's, one line each.
#
#   kvadrix5_test(NAME [E2E] [POSIX_ONLY] [WINDOWS_ONLY] [MPFR] [ALONE]
#                 [PREFIX FOLDER] [LIBRARIES TARGET...])
#
# builds the test executable NAME from NAME.cc of the current source folder,
# linked with the tests' support and GoogleTest's main, in the build's top
# folder beside the programs (a test may read the program beside it), and
# hands its tests to ctest, labelled unit. They are found when ctest runs,
# so that a cross build's executables only ever run under its emulator.
#   E2E           The test starts the program: KVADRIX5_BINARY names it,
#                 this build's or KVADRIX5_TEST_PROGRAM, and
#                 KVADRIX5_PROGRAM_SYSTEM its system. It is built after the
#                 program and by the target kvadrix5_e2e_tests, and labelled
#                 e2e. It drives the program through POSIX processes and
#                 descriptors, so it is POSIX_ONLY as well: a Windows build's
#                 program is tested end to end from a native build
#                 (.ci/windows).
#   POSIX_ONLY    Not built for Windows.
#   WINDOWS_ONLY  Built for Windows alone.
#   MPFR          Built with GNU MPFR where it is installed, and then with
#                 KVADRIX5_HAVE_MPFR defined.
#   ALONE         Its tests time the programs they start: each runs while
#                 no other test does (RUN_SERIAL), so that none slows them.
#   PREFIX        A companion's test: the executable is FOLDER_NAME and
#                 its tests are FOLDER.*.
#   LIBRARIES     Linked as well.
# Every test finds the tests' data folder as KVADRIX5_TEST_DATA.

# The end-to-end tests, all built by one target (the windows-e2e preset's).
add_custom_target(kvadrix5_e2e_tests)

function(kvadrix5_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "E2E;POSIX_ONLY;WINDOWS_ONLY;MPFR;ALONE" "PREFIX" "LIBRARIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kvadrix5_test(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(WIN32 AND (arg_E2E OR arg_POSIX_ONLY))
    return()
  endif()
  if(NOT WIN32 AND arg_WINDOWS_ONLY)
    return()
  endif()

  set(target ${name})
  set(label unit)
  set(test_prefix "")
  if(arg_PREFIX)
    set(target ${arg_PREFIX}_${name})
    set(test_prefix ${arg_PREFIX}.)
  endif()

  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cc)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  target_link_libraries(${target} PRIVATE kvadrix5_test_support GTest::gtest_main ${arg_LIBRARIES})
  target_compile_definitions(${target} PRIVATE KVADRIX5_TEST_DATA="${PROJECT_SOURCE_DIR}/tests")
  if(arg_E2E)
    target_compile_definitions(${target} PRIVATE
      KVADRIX5_BINARY="${KVADRIX5_E2E_PROGRAM}"
      KVADRIX5_PROGRAM_SYSTEM="${KVADRIX5_E2E_SYSTEM}")
    add_dependencies(${target} kvadrix5)
    add_dependencies(kvadrix5_e2e_tests ${target})
    set(label e2e)
  endif()
  if(arg_MPFR AND KVADRIX5_MPFR_LIBRARY AND KVADRIX5_MPFR_INCLUDE)
    target_compile_definitions(${target} PRIVATE KVADRIX5_HAVE_MPFR=1)
    target_include_directories(${target} PRIVATE ${KVADRIX5_MPFR_INCLUDE})
    target_link_libraries(${target} PRIVATE ${KVADRIX5_MPFR_LIBRARY})
  endif()
  set(alone FALSE)
  if(arg_ALONE)
    set(alone TRUE)
  endif()
  gtest_discover_tests(${target} TEST_PREFIX "${test_prefix}"
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${label} RUN_SERIAL ${alone})
endfunction()

# GoogleTest for the tests. A native build uses the installed package; a
# cross build compiles it for the target, with the same toolchain, from the
# sources Debian ships (package googletest, which libgtest-dev pulls in).
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
  return()
endif()

set(KVADRIX5_GTEST_SOURCE /usr/src/googletest/googletest
    CACHE PATH "GoogleTest sources, compiled for the target of a cross build")
if(NOT EXISTS ${KVADRIX5_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${KVADRIX5_GTEST_SOURCE}: "
                      "install googletest or set KVADRIX5_GTEST_SOURCE")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest with the project" FORCE)
add_subdirectory(${KVADRIX5_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Cross build for aarch64 Linux with Debian's g++-aarch64-linux-gnu; the
# tests run under qemu-user (package qemu-user), which finds the target's
# C and C++ libraries in the cross toolchain's own tree:
#   cmake -S . -B build-aarch64 -DKVADRIX5_TESTS=ON --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
#   cmake --build build-aarch64 -j4 && ctest --test-dir build-aarch64 -j4
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(KVADRIX5_TARGET_ROOT /usr/aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers come from the target's tree only; programs (the
# emulator among them) from the host.
set(CMAKE_FIND_ROOT_PATH ${KVADRIX5_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${KVADRIX5_TARGET_ROOT})

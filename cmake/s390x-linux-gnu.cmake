# Cross-compiles for big-endian s390x with Debian's cross compiler
# (g++-s390x-linux-gnu); the program links statically, so that
# qemu-s390x-static runs it with no other files:
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)

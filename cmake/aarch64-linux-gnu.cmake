# Cross-compiles for 64-bit ARM (arm64) with Debian's cross compiler
# (g++-aarch64-linux-gnu); the program links statically, so that
# qemu-aarch64-static runs it with no other files, and cpack -G DEB makes
# an arm64 package:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)

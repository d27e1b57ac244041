# Cross-compiles for 32-bit ARM with hardware floating point (armhf) with
# Debian's cross compiler (g++-arm-linux-gnueabihf); the program links
# statically, so that qemu-arm-static runs it with no other files, and
# cpack -G DEB makes an armhf package:
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
# This triplet and qemu's name do not start with the processor's name.
set(qoblist_triplet arm-linux-gnueabihf)
set(qoblist_qemu arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)

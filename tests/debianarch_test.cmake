# Every key of the processor-to-Debian-architecture lookup, and names that
# are no key:
#   cmake -P tests/debianarch_test.cmake
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/debianarch.cmake)

function(expect processor want)
  debianarch("${processor}" got)
  if(NOT got STREQUAL want)
    message(SEND_ERROR "debianarch(${processor}) gave '${got}', not '${want}'")
  endif()
endfunction()

# What CMake reports for each Debian architecture the project builds
# (amd64, arm64, armhf, s390x), on every system that reports it.
expect(x86_64 amd64)
expect(AMD64 amd64)
expect(amd64 amd64)
expect(aarch64 arm64)
expect(ARM64 arm64)
expect(arm64 arm64)
expect(armv7l armhf)
expect(armv7 armhf)
expect(s390x s390x)
# The other keys.
expect(i386 i386)
expect(i686 i386)
expect(ppc64le ppc64el)
expect(riscv64 riscv64)
# Architecture names that no system reports as a processor, other cases,
# and names of nothing.
expect(armhf "")
expect(ppc64el "")
expect(X86_64 "")
expect(Aarch64 "")
expect(mips "")
expect("" "")

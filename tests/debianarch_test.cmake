# The processor-to-Debian-architecture lookup takes only processors' names:
#   cmake -P tests/debianarch_test.cmake
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/debianarch.cmake)

function(expect processor want)
  debianarch("${processor}" got)
  if(NOT got STREQUAL want)
    message(SEND_ERROR "debianarch(${processor}) gave '${got}', not '${want}'")
  endif()
endfunction()

expect(x86_64 amd64)
expect(amd64 amd64)
expect(AMD64 amd64)
expect(aarch64 arm64)
expect(arm64 arm64)
expect(armv7l armhf)
expect(armhf armhf)
expect(s390x s390x)
expect(i686 i386)
expect(ppc64le ppc64el)
# Architectures are no processors; unknown names give nothing.
expect(ppc64el "")
expect(riscv64 riscv64)
expect(mips "")
expect("" "")

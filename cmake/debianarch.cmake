# The Debian architecture of a processor, as CMAKE_SYSTEM_PROCESSOR names
# it: debianarch(PROCESSOR VAR) sets VAR to it, or to "" for a processor
# not listed here. The keys are processor names as systems report them
# (uname -m on Linux and the BSDs, the upper-case names of Windows), which
# is why amd64 and arm64 stand among them; a Debian architecture name that
# no system reports as a processor (armhf, ppc64el) is no key.
# tests/debianarch_test.sh checks it against dpkg.
function(debianarch processor var)
  set(arch_x86_64 amd64)   # Linux
  set(arch_AMD64 amd64)    # Windows
  set(arch_amd64 amd64)    # FreeBSD, OpenBSD
  set(arch_aarch64 arm64)  # Linux
  set(arch_ARM64 arm64)    # Windows
  set(arch_arm64 arm64)    # macOS, FreeBSD
  set(arch_armv7l armhf)   # Linux on ARMv7
  set(arch_i386 i386)
  set(arch_i686 i386)
  set(arch_ppc64le ppc64el)
  set(arch_riscv64 riscv64)
  set(arch_s390x s390x)
  if(processor AND DEFINED arch_${processor})
    set(${var} ${arch_${processor}} PARENT_SCOPE)
  else()
    set(${var} "" PARENT_SCOPE)
  endif()
endfunction()

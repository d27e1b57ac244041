#!/usr/bin/env bash
# The Debian architecture that cmake/debianarch.cmake gives each processor
# it lists is the one dpkg gives: for the machine's own (uname -m against
# dpkg --print-architecture), for the processor each Linux cross toolchain
# file sets and for the other Linux processors (against dpkg-architecture
# for the GNU triplet); the names Windows, the BSDs and macOS give the same
# processors get the same architecture. Ends with status 77 (ctest:
# skipped) where dpkg is missing.
#
# Usage: debianarch_test.sh SOURCEDIR
set -euo pipefail
src=$1
if ! command -v dpkg-architecture >/dev/null; then
    echo "debianarch_test: skipped: dpkg-architecture is missing (Debian: apt-get install dpkg-dev)"
    exit 77
fi
script=$(mktemp)
trap 'rm -f "$script"' EXIT
cat >"$script" <<CMAKE
include($src/cmake/debianarch.cmake)
debianarch("\${PROCESSOR}" arch)
message("\${arch}")
CMAKE
lookup() { # PROCESSOR
    cmake -DPROCESSOR="$1" -P "$script" </dev/null
}
status=0
expect() { # PROCESSOR ARCH WHERE
    local got
    got=$(lookup "$1" 2>&1)
    if [[ $got == "$2" ]]; then
        echo "debianarch_test: $1 is $2 ($3)"
    else
        echo "debianarch_test: $1 gave '$got', not '$2' ($3)"
        status=1
    fi
}
# PROCESSOR against the Debian architecture dpkg gives the GNU triplet;
# an empty answer fails, since it would match a processor that is no key.
# (For i386-linux-gnu dpkg warns that it calls it i686-linux-gnu.)
expectdpkg() { # PROCESSOR TRIPLET WHERE
    local arch
    arch=$(dpkg-architecture -t "$2" -qDEB_HOST_ARCH 2>/dev/null) || true
    if [[ -z $arch ]]; then
        echo "debianarch_test: dpkg knows no architecture for $2 ($3)"
        status=1
        return
    fi
    expect "$1" "$arch" "$3"
}
expect "$(uname -m)" "$(dpkg --print-architecture)" "this machine"
for toolchain in "$src"/cmake/*-linux-gnu*.cmake; do
    processor=$(sed -n 's/^set(CMAKE_SYSTEM_PROCESSOR \([^ )]*\))$/\1/p' "$toolchain")
    [[ -n $processor ]] || continue
    triplet=$(basename "$toolchain" .cmake)
    expectdpkg "$processor" "$triplet" "$(basename "$toolchain")"
done
# The Linux processors no toolchain file here sets, as uname -m names
# them, each with the GNU triplet dpkg knows it by (ppc64le's GNU name is
# powerpc64le; i386 and i686 are both Debian's i386).
while read -r processor triplet; do
    expectdpkg "$processor" "$triplet" "$triplet"
done <<'LINUX'
x86_64 x86_64-linux-gnu
i386 i386-linux-gnu
i686 i686-linux-gnu
ppc64le powerpc64le-linux-gnu
riscv64 riscv64-linux-gnu
LINUX
# Other systems' names for the same processors: Windows' upper-case
# names, and those of the BSDs and macOS.
while read -r processor linux; do
    expect "$processor" "$(lookup "$linux" 2>&1)" "as $linux"
done <<'OTHERS'
AMD64 x86_64
amd64 x86_64
ARM64 aarch64
arm64 aarch64
OTHERS
# Names that no system reports as a processor are no key.
for name in armhf arm64el X86_64 mips ""; do
    expect "$name" "" "no processor"
done
exit $status

#!/usr/bin/env bash
# The Debian architecture that cmake/debianarch.cmake gives each processor
# the project builds for is the one dpkg gives: for the machine's own
# (uname -m against dpkg --print-architecture), and for the processor each
# Linux cross toolchain file sets (against dpkg-architecture for the GNU
# triplet the file is named after). Ends with status 77 (ctest: skipped)
# where dpkg is missing.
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
    cmake -DPROCESSOR="$1" -P "$script"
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
expect "$(uname -m)" "$(dpkg --print-architecture)" "this machine"
for toolchain in "$src"/cmake/*-linux-gnu*.cmake; do
    processor=$(sed -n 's/^set(CMAKE_SYSTEM_PROCESSOR \([^ )]*\))$/\1/p' "$toolchain")
    [[ -n $processor ]] || continue
    triplet=$(basename "$toolchain" .cmake)
    expect "$processor" "$(dpkg-architecture -t "$triplet" -qDEB_HOST_ARCH 2>/dev/null)" \
        "$(basename "$toolchain")"
done
# Names that no system reports as a processor are no key.
for name in armhf arm64el X86_64 mips ""; do
    expect "$name" "" "no processor"
done
exit $status

#!/usr/bin/env bash
# Each generated table in the tree is what its script makes of its data
# now: the JIS tables, the Japanese texts and the language server's code
# page 932 from Python's codecs, the Unicode ones from the Unicode
# Character Database, the hints' from it and ICU's confusable skeletons;
# and the scripts that read the Unicode data refuse data of another
# version. Ends with status 77 (ctest: skipped) when python3 or the data
# is missing.
#
# Usage: tables_test.sh SOURCEDIR UCDFOLDER
set -euo pipefail
src=$1 ucd=$2
if ! command -v python3 >/dev/null; then
    echo "tables_test: skipped: python3 is missing (Debian: apt-get install python3)"
    exit 77
fi
made=$(mktemp)
other=$(mktemp -d)
trap 'rm -f "$made"; rm -rf "$other"' EXIT
status=0
check() { # FILE COMMAND...
    local file=$1 rc=0
    shift
    "$@" >"$made" || rc=$?
    if ((rc == 77)); then
        echo "tables_test: skipped: $file cannot be made here (Debian: apt-get install unicode-data python3-icu)"
        exit 77
    elif ((rc != 0)); then
        echo "tables_test: $* failed with status $rc"
        status=1
    elif ! diff -u "$src/$file" "$made"; then
        echo "tables_test: $file is not what $2 makes; run it again"
        status=1
    else
        echo "tables_test: $file is what $2 makes"
    fi
}
check charset/jistables.cpp python3 "$src/charset/jistables.py"
check charset/unicodetables.cpp python3 "$src/charset/unicodetables.py" "$ucd"
check diagnostics/messagetexts.h python3 "$src/diagnostics/messagetexts.py"
check lsp/cp932tables.cpp python3 "$src/lsp/cp932.py"
# ICU's skeletons come from python3-icu, which Debian ships for its own
# python3, not for one earlier on PATH.
check diagnostics/hinttables.cpp /usr/bin/python3 "$src/diagnostics/hinttables.py" "$ucd"
# A script given data of another version refuses it, writing nothing,
# whichever of its files says so: a folder of links to the data's files
# but for that one, a copy whose first line names Unicode 15.1.0.
refuses() { # FILE COMMAND...
    local file=$1 rc=0
    shift
    rm -rf "$other/ucd"
    cp -rs "$(realpath "$ucd")" "$other/ucd"
    rm "$other/ucd/$file"
    sed -E '1s/-[0-9]+\.[0-9]+\.[0-9]+\.txt$/-15.1.0.txt/' "$ucd/$file" >"$other/ucd/$file"
    if [[ $(head -1 "$other/ucd/$file") != *-15.1.0.txt ]]; then
        echo "tables_test: $ucd/$file names no version on its first line"
        status=1
        return
    fi
    "$@" "$other/ucd" >"$made" 2>"$other/said" || rc=$?
    if ((rc == 77)) && [[ ! -s $made ]] && grep -q "not of Unicode" "$other/said"; then
        echo "tables_test: $2 refuses a $file of Unicode 15.1.0"
    else
        echo "tables_test: $2 given a $file of Unicode 15.1.0 ended with status $rc and wrote" \
            "$(wc -c <"$made") bytes, saying: $(cat "$other/said")"
        status=1
    fi
}
for file in EastAsianWidth.txt extracted/DerivedGeneralCategory.txt DerivedCoreProperties.txt; do
    refuses "$file" python3 "$src/charset/unicodetables.py"
done
for file in DerivedCoreProperties.txt NameAliases.txt; do
    refuses "$file" /usr/bin/python3 "$src/diagnostics/hinttables.py"
done
exit $status

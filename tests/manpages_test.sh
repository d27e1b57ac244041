#!/usr/bin/env bash
# The English and the Japanese manual pages: each renders without a single
# warning from groff or man, at 60 and 80 columns, under C.UTF-8 and under
# a Japanese locale (made here with localedef, if it can be), with no line
# wider than the page but the literal lines both pages share; and the two
# say the same where it can be checked: as many sections, the same quoted
# diagnostics, the same examples; and every diagnostic the English page
# quotes has its meaning in English beside it.
#   manpages_test.sh ENGLISH.1[.gz] JAPANESE.1[.gz]
set -euo pipefail
failed=0
problem() {
    echo "$*"
    failed=1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The pages as installed are gzipped: read as they are, rendered by man
# as they are.
en=$scratch/en.1 ja=$scratch/ja.1
zcat -f "$1" >"$en"
zcat -f "$2" >"$ja"

# Each Japanese diagnostic quoted in the English page is followed by its
# meaning in English: a line "(...)".
prev=""
while IFS= read -r line; do
    if [[ $prev == '.B "'* && -n $(printf '%s' "$prev" | LC_ALL=C tr -d '\000-\177') &&
        $line != '('*')' ]]; then
        problem "no English gloss after: $prev"
    fi
    prev=$line
done <"$en"

# The lines of each .EX block, and the quoted diagnostics (.B "..." lines).
examples() { sed -n '/^\.EX$/,/^\.EE$/p' "$1"; }
diagnostics() { grep '^\.B "' "$1"; }
sections() { grep -c '^\.SH ' "$1"; }

[[ $(sections "$en") == $(sections "$ja") ]] ||
    problem "sections: $(sections "$en") in English, $(sections "$ja") in Japanese"
diff <(diagnostics "$en") <(diagnostics "$ja") >/dev/null ||
    problem "the quoted diagnostics differ: $(diff <(diagnostics "$en") <(diagnostics "$ja"))"
diff <(examples "$en") <(examples "$ja") >/dev/null ||
    problem "the examples differ: $(diff <(examples "$en") <(examples "$ja"))"
[[ -n $(diagnostics "$en") && -n $(examples "$en") ]] || problem "no diagnostics or examples found"

# What each line of an example becomes on the page: groff's \- and \e,
# with no indent.
sed -n '/^\.EX$/,/^\.EE$/{/^\./d;p}' "$en" | sed "s/\\\\-/-/g; s/\\\\e/\\\\/g; s/\\\\(aq/'/g; s/^ *//" >"$scratch/literal"

locales=(C.UTF-8)
if localedef -i ja_JP -f UTF-8 "$scratch/ja_JP.UTF-8" >/dev/null 2>&1; then
    locales+=(ja_JP.UTF-8)
else
    echo "localedef cannot make ja_JP.UTF-8 (Debian: apt-get install locales): C.UTF-8 only"
fi
for page in "$1" "$2"; do
    out=$(zcat -f "$page" | groff -man -Tutf8 -Kutf8 -ww -z 2>&1)
    [[ -z $out ]] || problem "groff on $page: $out"
    for locale in "${locales[@]}"; do
        for width in 60 80; do
            what="$(basename "$page") under $locale at $width columns"
            LOCPATH=$scratch LC_ALL=$locale MANWIDTH=$width man -l "$page" \
                >"$scratch/out" 2>"$scratch/err" || problem "man failed on $what"
            [[ ! -s $scratch/err ]] || problem "$what: $(cat "$scratch/err")"
            grep -q . "$scratch/out" || problem "$what: nothing rendered"
            # The lines that are no literal line; wc -L counts their columns,
            # two for a wide character, in a UTF-8 locale.
            awk 'NR == FNR { literal[$0]; next }
                 { trimmed = $0; sub(/^ */, "", trimmed) }
                 !(trimmed in literal)' "$scratch/literal" "$scratch/out" >"$scratch/text"
            if (($(LC_ALL=C.UTF-8 wc -L <"$scratch/text") > width)); then
                while IFS= read -r line; do
                    (($(printf '%s' "$line" | LC_ALL=C.UTF-8 wc -L) > width)) &&
                        problem "$what: too wide: $line"
                done <"$scratch/text"
            fi
        done
    done
done
exit $failed

#!/usr/bin/env bash
# The English and the Japanese manual pages: each renders without a single
# warning from groff or man, at 60 and 80 columns, under C.UTF-8 and under
# a Japanese locale (made here with localedef, if it can be), with no line
# wider than the page but the literal lines both pages share; and the two
# say the same where it can be checked: as many sections, the same quoted
# diagnostics, the same examples; and every text of the program's that the
# English page quotes has the program's English beside it.
# Under the C locale, or none, the English page renders with no warning,
# each of the program's texts in English alone, and no byte above 0x7F.
# groff can loop for ever on a line it cannot break (a .TP tag with no
# break point): each rendering has a minute.
#   manpages_test.sh ENGLISH.1[.gz] JAPANESE.1[.gz] [diagnostics/english.txt]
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

# Each of the program's texts that the pages quote (.JD JAPANESE ENGLISH)
# has its English beside it: the English the program writes, made from
# diagnostics/english.txt, when that file is given.
while IFS= read -r line; do
    english=$(sed -n 's/^\.JD "[^"]*" "\(.*\)"$/\1/p' <<<"$line")
    [[ -n $english ]] || problem "a quoted text with no English: $line"
done < <(grep '^\.JD ' "$en")
if [[ -n ${3:-} ]]; then
    # Each text, each piece {NAME} written as NAME.
    declare -A text
    while IFS=$'\t' read -r name words; do
        [[ $name == \#* || -z $name ]] || text[$name]=$(sed 's/{\([A-Z]*\)}/\1/g' <<<"$words")
    done <"$3"
    got=$(sed -n 's/^\.JD "[^"]*" "\(.*\)"$/\1/p' "$en" | sed 's/\\(dq/"/g; s/\\e/\\/g')
    # The diagnostics, each of them; any other text the page quotes is one
    # of the program's.
    for name in undefined toomanyevents badformat badlinestart badvalue digitsonly notopened \
        notread usage stdoutfailed; do
        grep -qxF -- "${text[$name]}" <<<"$got" ||
            problem "the English page does not give the program's English: ${text[$name]}"
    done
    while IFS= read -r quoted; do
        known=0
        for name in "${!text[@]}"; do
            [[ ${text[$name]} == "$quoted" ]] && known=1
        done
        ((known)) || problem "the English page quotes a text the program does not write: $quoted"
    done <<<"$got"
fi

# The lines of each .EX block, and the quoted diagnostics (.B "..." lines).
examples() { sed -n '/^\.EX$/,/^\.EE$/p' "$1"; }
diagnostics() { grep -E '^\.(B|JD) "' "$1"; }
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
sed -n '/^\.EX$/,/^\.EE$/{/^\./d;p}' "$en" | sed "s/\\\\-/-/g; s/\\\\e/\\\\/g; s/\\\\(aq/'/g; s/\\\\(ti/~/g; s/\\\\&//g; s/^ *//" >"$scratch/literal"

locales=(C.UTF-8)
if localedef -i ja_JP -f UTF-8 "$scratch/ja_JP.UTF-8" >/dev/null 2>&1; then
    locales+=(ja_JP.UTF-8)
else
    echo "localedef cannot make ja_JP.UTF-8 (Debian: apt-get install locales): C.UTF-8 only"
fi
# The Japanese page where man finds it installed: under ja/, man renders
# it as Japanese, and breaks its lines otherwise.
mkdir -p "$scratch/man/ja/man1"
japage=$scratch/man/ja/man1/$(basename "$2")
cp "$2" "$japage"
for page in "$1" "$japage"; do
    out=$(zcat -f "$page" | timeout 60 groff -man -Tutf8 -Kutf8 -ww -z 2>&1)
    [[ -z $out ]] || problem "groff on $page: $out"
    for locale in "${locales[@]}"; do
        for width in 60 80; do
            what="$(basename "$page") under $locale at $width columns"
            LOCPATH=$scratch LC_ALL=$locale MANWIDTH=$width timeout 60 man -l "$page" \
                >"$scratch/out" 2>"$scratch/err" || problem "man failed on $what"
            [[ ! -s $scratch/err ]] || problem "$what: $(cat "$scratch/err")"
            grep -q . "$scratch/out" || problem "$what: nothing rendered"
            # The name of the program is never split across lines.
            grep -qE 'qob(-|‐)$' "$scratch/out" && problem "$what: qoblist hyphenated"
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
# A terminal that cannot show Japanese: the English page with the
# program's English texts alone.
for env in LANG=C ""; do
    what="$(basename "$1") under ${env:-no locale}"
    env -i PATH="$PATH" $env MANWIDTH=80 timeout 60 man -l "$1" >"$scratch/out" 2>"$scratch/err" ||
        problem "man failed on $what"
    [[ ! -s $scratch/err ]] || problem "$what: $(cat "$scratch/err")"
    LC_ALL=C grep -q '[^ -~]' "$scratch/out" && problem "$what: bytes above 0x7F"
    grep -qE 'qob-$' "$scratch/out" && problem "$what: qoblist hyphenated"
    flat=$(tr -s ' \n' '  ' <"$scratch/out")
    while IFS= read -r english; do
        english=$(sed 's/\\(dq/"/g; s/\\e/\\/g' <<<"$english")
        [[ $flat == *"$english"* ]] || problem "$what: not shown: $english"
    done < <(sed -n 's/^\.JD "[^"]*" "\(.*\)"$/\1/p' "$en")
done
exit $failed

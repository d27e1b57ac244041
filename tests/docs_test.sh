#!/usr/bin/env bash
# The commands README.md and the manual pages show, where they can run on
# Linux: each must stand in the docs as written here, and do what they say.
#   docs_test.sh QOBLIST SOURCEDIR
set -euo pipefail
qoblist=$(realpath "$1")
src=$(realpath "$2")
failed=0
problem() {
    echo "$*"
    failed=1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
ln -s "$qoblist" "$scratch/bin/qoblist"
export PATH="$scratch/bin:$PATH"
cd "$scratch"

# shown COMMAND FILE...: the command stands in each file, as written.
shown() {
    local command=$1 file
    shift
    for file in "$@"; do
        grep -qF -- "$command" "$file" || problem "not in $(basename "$file"): $command"
    done
}
# The manual pages' examples as their source writes them.
manshown() {
    shown "$(sed 's/-/\\-/g' <<<"$1")" "$src/man/qoblist.1.in" "$src/man/qoblist.ja.1.in"
}

# Many files: one loop names the rejected files, the other every file with
# any diagnostic; both stay quiet in a folder with no .qob file; *.qob
# itself checks one. The README writes each loop on one line, the manual
# pages over lines that fit the page.
rejectedloop='for f in *.qob; do [ -e "$f" ] || continue; qoblist "$f" >/dev/null || echo "rejected: $f"; done'
checkloop='for f in *.qob; do [ -e "$f" ] || continue; qoblist "$f" | LC_ALL=C grep -qv '\''^ *[0-9]* : \[pos:'\'' && echo "check: $f"; done'
rejectedman='$ for f in *.qob; do [ \-e "$f" ] || continue
    qoblist "$f" >/dev/null || echo "rejected: $f"; done'
checkman='$ for f in *.qob; do [ \-e "$f" ] || continue
    qoblist "$f" | LC_ALL=C grep \-qv \(aq^ *[0\-9]* : \e[pos:\(aq &&
    echo "check: $f"; done'
# What the shell runs of a manual page's example: groff's escapes undone,
# the prompt gone.
unman() { sed 's/\\-/-/g; s/\\(aq/'\''/g; s/\\e/\\/g; s/^\$ //' <<<"$1"; }
shown "$rejectedloop" "$src/README.md"
shown "$checkloop" "$src/README.md"
for page in "$src/man/qoblist.1.in" "$src/man/qoblist.ja.1.in"; do
    grep -qzF -- "$rejectedman" "$page" || problem "not in $(basename "$page"): the rejected loop"
    grep -qzF -- "$checkman" "$page" || problem "not in $(basename "$page"): the check loop"
done
mkdir empty files
(
    cd empty
    for loop in "$rejectedloop" "$checkloop" "$(unman "$rejectedman")" "$(unman "$checkman")"; do
        got=$(sh -c "$loop" || true)
        [[ -z $got ]] || problem "in an empty folder, $loop gave: $got"
    done
)
cd files
printf '^I%%1\n' >a.qob
printf '^I%%1 \n' >b.qob
printf '^K%%2\n^i%%10\n' >c.qob
printf '' >d.qob
for loop in "$rejectedloop" "$(unman "$rejectedman")"; do
    got=$(sh -c "$loop" || true)
    [[ $got == "rejected: b.qob" ]] || problem "$loop gave: $got"
done
for loop in "$checkloop" "$(unman "$checkman")"; do
    got=$(sh -c "$loop" || true)
    [[ $got == $'check: b.qob\ncheck: c.qob' ]] || problem "$loop gave: $got"
done
sh -c 'qoblist *.qob' >/dev/null || problem "qoblist *.qob failed, though its first file is good"
cd ..

# A pipe through /dev/stdin lists as the file does.
printf '^I%%120^K%%60^V%%100\n^I%%10^K%%62\n' >song.qob
gzip -k song.qob
pipe='gunzip -c song.qob.gz | qoblist /dev/stdin'
shown "$pipe" "$src/README.md"
manshown "$pipe"
[[ $(sh -c "$pipe") == "$(qoblist song.qob)" ]] || problem "/dev/stdin lists otherwise"

# iconv -c reads a saved run whole, though the offending byte is the first
# of a full-width digit; plain iconv stops there.
printf '^I%%\357\274\221\357\274\220\n' >song.qob
recipe='qoblist song.qob | iconv -c -f CP932 -t UTF-8'
manshown "$recipe"
shown 'iconv -c -f CP932 -t UTF-8' "$src/README.md"
got=$(sh -c "$recipe" | tr -d '\r')
want=$'\nfield値に文字  が含まれていました。\nQOBデータのfield値には数字以外記述しないでください。'
[[ $got == "$want" ]] || problem "iconv -c gave: $got"
if qoblist song.qob | iconv -f CP932 -t UTF-8 >/dev/null 2>&1; then
    problem "plain iconv took the lone lead byte: the reason for -c is gone"
fi

# The README's example of a rejected file, read from a pipe.
printf '^I%%10\n^X%%1\n^I%%2x\n' >bad.qob
got=$(qoblist bad.qob | iconv -c -f CP932 -t UTF-8 | tr -d '\r' || true)
want=$'X は未定義のフィールドです。\n\nfield値に文字 x が含まれていました。\nQOBデータのfield値には数字以外記述しないでください。'
[[ $got == "$want" ]] || problem "bad.qob in a pipe gave: $got"
grep -qF "$(head -1 <<<"$want")" "$src/README.md" || problem "README lacks the piped example"

# The mends of the common mistakes make files that load.
# fix BYTES COMMAND: the command, on a file f.qob that holds the bytes.
fix() {
    printf "$1" >f.qob
    ! qoblist f.qob >/dev/null || problem "loads before its mend: $2"
    shown "$2" "$src/README.md"
    sh -c "$2"
    qoblist f.qob >/dev/null || problem "rejected after: $2"
}
fix '\357\273\277^I%%1\n' "sed -i '1s/^\\xef\\xbb\\xbf//' f.qob"
blanks="sed -i 's/[ \\t]*\\(\\r\\?\\)\$/\\1/' f.qob"
fix '^K%%2 \n' "$blanks"
fix '^K%%2\t \t\r\n^I%%1 \r\n' "$blanks"
cmp -s f.qob <(printf '^K%%2\r\n^I%%1\r\n') || problem "the mend for blanks did not keep CR LF"
printf '\377\376^\000I\000%%\0001\000\r\000\n\000' >f.qob
! qoblist f.qob >/dev/null || problem "UTF-16 loads"
shown 'iconv -f UTF-16 -t UTF-8 f.qob > g.qob' "$src/README.md"
iconv -f UTF-16 -t UTF-8 f.qob >g.qob
qoblist g.qob >/dev/null || problem "the UTF-16 file is rejected after iconv"
# The English texts of the diagnostics the README gives are the
# program's, from the one file they are written in, each piece {NAME}
# written as NAME.
diagnostics=" undefined toomanyevents badformat badlinestart badvalue digitsonly notopened notread usage stdoutfailed "
while IFS=$'\t' read -r name words; do
    [[ $diagnostics == *" $name "* ]] || continue
    words=$(sed 's/{\([A-Z]*\)}/\1/g' <<<"$words")
    grep -qF -- "$words" "$src/README.md" || problem "README lacks the English text of $name: $words"
done <"$src/diagnostics/english.txt"
exit $failed

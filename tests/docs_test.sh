#!/usr/bin/env bash
# The commands README.md and the manual pages show, where they can run on
# Linux: each must stand in the docs as written here, and do what they say;
# and what they show of a run, in a pipe and on a terminal (a
# pseudo-terminal that script(1) gives), is what the program writes.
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
english=$src/man/qoblist.1.in japanese=$src/man/qoblist.ja.1.in

# shown COMMAND FILE...: the command stands in each file, as written.
shown() {
    local command=$1 file
    shift
    for file in "$@"; do
        grep -qF -- "$command" "$file" || problem "not in $(basename "$file"): $command"
    done
}
# Text as a manual page's source writes it: groff's \e, \- and \(aq.
troff() { sed 's/\\/\\e/g; s/-/\\-/g; s/'\''/\\(aq/g' <<<"$1"; }
# The manual pages' examples as their source writes them.
manshown() {
    shown "$(troff "$1")" "$english" "$japanese"
}
# onpage TEXT PAGE...: each line of TEXT that is not empty is a line of
# each page's source (a \& before it aside), as groff writes it.
onpage() {
    local text=$1 page line
    shift
    for page in "$@"; do
        while IFS= read -r line; do
            [[ -z $line ]] && continue
            sed 's/^\\&//' "$page" | grep -qxF -- "$(troff "$line")" ||
                problem "not in $(basename "$page"): $line"
        done <<<"$text"
    done
}
# onscreen LOCALE COMMAND: what a terminal under the locale (LANG, the
# others unset) shows of the command, its lines ended by LF.
onscreen() {
    env -u LC_ALL -u LC_CTYPE LANG="$1" script -qec "$2" /dev/null </dev/null | tr -d '\r' || true
}

# Many files: one loop names the rejected files, the other every file with
# any diagnostic; both stay quiet in a folder with no .qob file; *.qob
# itself checks one. The manual pages write each loop over lines that fit
# the page; run as one line, it does the same.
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
for page in "$english" "$japanese"; do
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

# The manual pages' listing: the file of their example of the format, made
# by the command they give, lists as they show.
song="printf '^I%%120^K%%60^V%%100^L%%96\\n^I%%10^K%%62\\n' > song.qob"
manshown "\$ $song"
manshown '$ qoblist song.qob'
sh -c "$song"
onpage "$(qoblist song.qob | tr -d '\r')" "$english" "$japanese"
onpage $'^I%120^K%60^V%100^L%96\n^I%10^K%62' "$english" "$japanese"

# A pipe through /dev/stdin lists as the file does.
gzip -k song.qob
pipe='gunzip -c song.qob.gz | qoblist /dev/stdin'
manshown "$pipe"
[[ $(sh -c "$pipe") == "$(qoblist song.qob)" ]] || problem "/dev/stdin lists otherwise"

# The README's example: its listing of the sample file, and its rejected
# file on a terminal under C.UTF-8 and C and read from a pipe, as it shows
# them (each line indented four blanks, the pipe's CRs gone).
readme=$src/README.md
inreadme() { # TEXT
    local line
    while IFS= read -r line; do
        [[ -z $line ]] && continue
        grep -qxF -- "    $line" "$readme" || problem "not in README.md: $line"
    done <<<"$1"
}
inreadme "$(qoblist "$src/examples/sample.qob" | tr -d '\r' | head -3)"
badreadme="printf '^I%%10\n^X%%1\n^I%%2 \n' > bad.qob"
grep -qxF -- "    \$ $badreadme" "$readme" || problem "not in README.md: $badreadme"
sh -c "$badreadme"
inreadme "$(onscreen C.UTF-8 'qoblist bad.qob')"
inreadme "$(onscreen C 'qoblist bad.qob')"
inreadme "$(qoblist bad.qob | iconv -c -f CP932 -t UTF-8 | tr -d '\r')"
rm bad.qob

# The manual pages' rejected file, made as they make it: on a terminal
# under C and under C.UTF-8, and read from a pipe through iconv, as they
# show it.
bad="printf '^I%%10\\n^X%%1\\n^I%%2 \\n' > bad.qob"
manshown "\$ $bad"
manshown '$ qoblist bad.qob'
sh -c "$bad"
want=$(
    cat <<'WANT'
bad.qob:2:1: warning: unknown field name 'X'; value ignored
    2 | ^X%1
      | ^

bad.qob:3:5: error: invalid character '\x20' in field value
field values may contain only the digits 0-9
    3 | ^I%2\x20
      |     ^
      = hint: delete the blanks at the end of the line
WANT
)
got=$(onscreen C "qoblist bad.qob")
[[ $got == "$want" ]] || problem "bad.qob under C shows: $got"
onpage "$got" "$english" "$japanese"
want=$(
    cat <<'WANT'
bad.qob:2:1: 警告: X は未定義のフィールドです。
    2 | ^X%1
      | ^

bad.qob:3:5: エラー: field値に文字 \x20 が含まれていました。
QOBデータのfield値には数字以外記述しないでください。
    3 | ^I%2\x20
      |     ^
      = ヒント: 行末の空白を削除してください。
WANT
)
got=$(onscreen C.UTF-8 "qoblist bad.qob")
[[ $got == "$want" ]] || problem "bad.qob under C.UTF-8 shows: $got"
onpage "$got" "$english" "$japanese"
recipe='qoblist bad.qob | iconv -c -f CP932 -t UTF-8'
manshown "\$ $recipe"
got=$(sh -c "$recipe" | tr -d '\r')
want=$'X は未定義のフィールドです。\n\nfield値に文字   が含まれていました。\nQOBデータのfield値には数字以外記述しないでください。'
[[ $got == "$want" ]] || problem "bad.qob in a pipe gave: $got"
onpage "$got" "$english" "$japanese"

# iconv -c reads a saved run whole, though the offending byte is the first
# of a full-width digit; plain iconv stops there.
printf '^I%%\357\274\221\357\274\220\n' >wide.qob
manshown 'iconv -c -f CP932 -t UTF-8'
got=$(qoblist wide.qob | iconv -c -f CP932 -t UTF-8 | tr -d '\r' || true)
want=$'\nfield値に文字  が含まれていました。\nQOBデータのfield値には数字以外記述しないでください。'
[[ $got == "$want" ]] || problem "iconv -c gave: $got"
if qoblist wide.qob | iconv -f CP932 -t UTF-8 >/dev/null 2>&1; then
    problem "plain iconv took the lone lead byte: the reason for -c is gone"
fi

# A file not found, with a near name to offer, as the pages show it.
mkdir near
(
    cd near
    : >song.qob.txt
    manshown '$ qoblist song.qob'
    got=$(onscreen C "qoblist song.qob")
    [[ $got == *"= hint: did you mean 'song.qob.txt'?" ]] || problem "song.qob shows: $got"
    onpage "$got" "$english" "$japanese"
)

# The closing line, after a warning 500 lines before it.
for _ in $(seq 500); do echo '^I%1'; done >big.qob
echo '^Q%1' >>big.qob
got=$(onscreen C "qoblist big.qob")
onpage "$(head -4 <<<"$got")" "$english" "$japanese"
onpage "$(tail -1 <<<"$got")" "$english" "$japanese"
[[ $(tail -1 <<<"$got") == "big.qob: dropped 1 value under unknown field name 'Q', on line 501" ]] ||
    problem "big.qob's closing line: $(tail -1 <<<"$got")"

# A name made to set the window's title.
title="printf '^\\033]0;PWNED\\a%%1\\n' > title.qob"
manshown "\$ $title"
manshown '$ LANG=C qoblist title.qob'
sh -c "$title"
got=$(onscreen C "LANG=C qoblist title.qob")
[[ $got == *"'\\x1b]0;PWNED\\x07'"* ]] || problem "title.qob shows: $got"
onpage "$got" "$english" "$japanese"

# The common mistakes: each slip, where a terminal under C puts it and the
# hint it gives, which the English page shows; and the hint a UTF-8
# terminal gives, which the Japanese page shows.
# slip BYTES PLACE HINT: a file f.qob of the bytes (printf's), the start
# of the first line a terminal shows, and its hint.
slip() {
    printf "$1" >f.qob
    local got hint
    got=$(onscreen C "qoblist f.qob")
    # (A value's fault comes after an empty line.)
    got=$(sed '/./,$!d' <<<"$got")
    [[ $(head -1 <<<"$got") == "$2"* ]] || problem "$1 is shown as: $(head -1 <<<"$got")"
    hint=$(grep -m1 '^ *= hint: ' <<<"$got" | sed 's/^ *= //') || true
    [[ $hint == "hint: $3" ]] || problem "$1 gets $hint"
    onpage ".B $hint" "$english"
    hint=$(onscreen C.UTF-8 "qoblist f.qob" | grep -m1 '^ *= ヒント: ' | sed 's/^ *= //') || true
    [[ -n $hint ]] || problem "$1 gets no hint under C.UTF-8"
    onpage ".B $hint" "$japanese"
}
slip '^K%%2 \n' 'f.qob:1:5: error: ' 'delete the blanks at the end of the line'
slip '^K%%2\t\n' 'f.qob:1:5: error: ' 'delete the blanks at the end of the line'
slip '^I%%1 ^K%%2\n' 'f.qob:1:5: error: ' 'delete the blanks between the fields'
slip ' ^I%%1\n' 'f.qob:1:1: error: ' 'delete the blanks at the start of the line'
for comment in '# tempo' '; tempo' '// tempo'; do
    slip "$comment\\n" 'f.qob:1:1: error: ' 'a QOB file has no comments'
done
slip 'I%%12\n' 'f.qob:1:1: error: ' "did you mean '^I%12'?"
slip '^I%%12K%%3\n' 'f.qob:1:6: error: ' "did you mean '^K'? each field begins with '^'"
slip '\357\273\277^I%%1\n' 'f.qob:1:1: error: ' \
    'the file begins with a byte order mark (EF BB BF): save it without one'
slip '\377\376^\000I\000%%\0001\000\n\000' 'f.qob:1:1: error: ' \
    'the file is UTF-16: save it as UTF-8 or Shift_JIS'
slip '^I%%\357\274\221\357\274\220\n' "f.qob:1:4: error: invalid character '\\xef'" \
    "'\\xef\\xbc\\x91' is full-width: write '1'"
slip '^K%%-1\n' 'f.qob:1:4: error: ' 'no sign, separator or decimal point: a value is a run of digits'
slip '^I%%1\r^K%%2\r' 'f.qob:1:5: error: ' "the file's lines end in CR alone: convert them to LF or CR LF"
slip '^I%%1\r^K%%2\n' 'f.qob:1:5: error: ' 'a CR alone in the line: delete it'
slip '^i%%10\n' 'f.qob:1:1: warning: ' "did you mean '^I'? field names are upper case"
slip '^l%%10\n' 'f.qob:1:1: warning: ' "did you mean '^L' or '^I'?"
slip '^\316\232%%10\n' 'f.qob:1:1: warning: ' "'\\xce\\x9a' (U+039A) looks like 'K': did you mean '^K'?"
slip '^I %%10\n' "f.qob:1:1: warning: unknown field name 'I\\x20'" \
    "the name is 'I' followed by U+0020 SPACE: delete it"
slip '^I%%1\n^K\357\274\2053\n' 'f.qob:2:1: warning: ' "'\\xef\\xbc\\x85' is full-width: write '%'"
# The others that look like I and l, and UTF-32, get the hints the pages
# name.
for name in 1 '|' '\320\206'; do
    printf "^$name%%1\n" >f.qob
    got=$(onscreen C "qoblist f.qob")
    [[ $got == *"= hint: did you mean '^I' or '^L'?"* ]] || problem "^$name gets: $got"
done
shown '.B hint: did you mean \(aq^L\(aq or \(aq^I\(aq?' "$english"
printf '\377\376\000\000^\000\000\000' >f.qob
[[ $(onscreen C "qoblist f.qob") == *"= hint: the file is UTF-32: save it as UTF-8 or Shift_JIS" ]] ||
    problem "UTF-32 gets another hint"
# A full-width percent sign before a line that begins with '^' loses its
# value without a word.
printf '^K\357\274\2053\n^I%%1\n' >f.qob
[[ $(onscreen C "qoblist f.qob") == "   1 : [pos:    1] ^I   1 ^K -1 "* ]] ||
    problem "a full-width percent sign before a '^' line is not lost without a word"

# The mends of the common mistakes make files that load.
# fix BYTES COMMAND: the command, on a file f.qob that holds the bytes.
fix() {
    printf "$1" >f.qob
    ! qoblist f.qob >/dev/null || problem "loads before its mend: $2"
    manshown "$2"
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
manshown 'iconv -f UTF-16 -t UTF-8 f.qob > g.qob'
iconv -f UTF-16 -t UTF-8 f.qob >g.qob
qoblist g.qob >/dev/null || problem "the UTF-16 file is rejected after iconv"

# The values the pages give: what wraps, and what a NUL ends.
values() { qoblist v.qob | tr -d '\r'; }
printf '^I%%4294967295^V%%2147483648\n^I%%4294967296\n^I%%99999999999\n' >v.qob
want=$'   1 : [pos:   -1] ^I  -1 ^K -1 ^V-2147483648 ^L   0 ^W 1 ^M  0 ^T  0
   2 : [pos:   -1] ^I   0 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0
   3 : [pos:1215752190] ^I1215752191 ^K -1 ^V  0 ^L   0 ^W 1 ^M  0 ^T  0'
[[ $(values) == "$want" ]] || problem "the values that wrap list as: $(values)"
printf '^I\000XY%%12\n' >v.qob
[[ $(values) == "   1 : [pos:   12] ^I  12 "* ]] || problem "^I NUL XY%12 lists as: $(values)"
exit $failed

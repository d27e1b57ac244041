#!/usr/bin/env bash
# The Vim and Emacs files as a person meets them, installed as cmake
# --install puts them, each editor driven in batch:
#   - for a table of files, :make (Vim) and M-x compile (Emacs) list
#     exactly the diagnostics qoblist shows on a terminal: each place,
#     level and text, and no other entry (not the line under it, its hint,
#     the listing or the closing line), in English and in Japanese; and
#     each entry takes the cursor to the byte it points at;
#   - on a corpus of lines with at most one fault each, the marks agree
#     with the reader: an error on the byte it rejects and on no line it
#     accepts, a warning on each name it reports.
# What the program shows is taken from it, run on a pseudo-terminal.
#
# Usage: editors_test.sh vim|emacs BUILDDIR
set -euo pipefail
editor=$1
build=$(realpath "$2")
failed=0
problem() {
    echo "$*"
    failed=1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
command -v "$editor" >/dev/null || {
    echo "editors_test: $editor is missing (Debian: apt-get install $editor-nox)"
    exit 77
}
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
qoblist=$scratch/prefix/bin/qoblist
vimfiles=$scratch/prefix/share/vim/vimfiles
lisp=$scratch/prefix/share/emacs/site-lisp/qob-mode.el
mkdir "$scratch/files"
cd "$scratch/files"

# What qoblist shows of FILE on a terminal under LANG: its diagnostics with
# a place, one a line: LINE COLUMN TYPE TEXT, the TYPE w or e, the second
# line of a text of two after a TAB.
diagnostics() { # LANG FILE
    { LANG=$1 script -qec "$(printf '%q %q' "$qoblist" "$2")" /dev/null || true; } | tr -d '\r' |
        awk -v f="$2" '
            function flush() { if (entry != "") print entry; entry = "" }
            index($0, f ":") == 1 && match($0, /^[^ ]*:[0-9]+:[0-9]+: (warning|error|警告|エラー): /) {
                flush()
                split(substr($0, length(f) + 2), p, ":")
                level = substr($0, length(f) + length(p[1]) + length(p[2]) + 5)
                sub(/: .*/, "", level)
                type = (level == "warning" || level == "警告") ? "w" : "e"
                entry = p[1] " " p[2] " " type " " substr($0, RLENGTH + 1)
                open = 1
                next
            }
            open && /^[^ ]/ && !/^[^ ]*: / { entry = entry "\t" $0 }
            { open = 0 }
            END { flush() }'
}

# The files and how many diagnostics each gets: every kind the reader
# reports, a TAB and characters of two and three bytes before the spot,
# three in one file, undefined names with the closing line.
printf '^I%%1\n^X%%1\n' >undefined.qob
printf '^I%%1\n  ^K%%2\n' >linestart.qob
printf '^I%%1\n^K%%2 \n' >value.qob
for ((i = 0; i < 1025; i++)); do printf '^I%%1\n'; done >capacity.qob
printf '^\xc3\xa9\xe3\x81\x82\t%%3^I%%2x\n' >wide.qob
printf '^X%%1\n^Y%%2\n^I%%1^K%%x\n' >three.qob
printf '^I%%1\n^X%%1\n^Y%%2\n%%3\n' >closing.qob
files=(undefined.qob:1 linestart.qob:1 value.qob:1 capacity.qob:1 wide.qob:2 three.qob:3
    closing.qob:3)

# The corpus: files whose first line holds at most one fault; the last
# four end their lines in CR LF and LF mixed, which the editors read with
# the CRs kept, or in CR LF alone, a CR before one.
corpus=('^I%1' '^I%1^K%2^V%300' '^I%1 ' '^I%1\t' ' ^I%1' '\t^I%1' '#c' '^I%-1' '^I%1x'
    '^I%\xef\xbc\x91' '^X%1' '^i%1' '^I %1' '^I%1 ^K%2' '^I%12K%3' '%5' '^I%1%2' '^I%'
    '^%5' '^\xd0\x86%1' '^I\xe2\x80\x8b%1' '^I%1.5' 'x' '1' '^I%1\r^K%2' '^\xe3\x81\x82%1'
    '^II%1' '^K%1^X%2^T%3' '\xe3\x80\x80^I%1' '^\xef\xbc\xa9%1'
    '^I%1\r\n^K%2' '\r\n^I%1' '^X\r\n%1' '^I%1\r\r')
for ((i = 0; i < ${#corpus[@]}; i++)); do
    printf '%b\n' "${corpus[i]}" >"line$i.qob"
done

# What the editor makes of each: one line an entry or a byte.
if [[ $editor == vim ]]; then
    listing() { # LANG FILE: each entry, LINE COLUMN TYPE TEXT, then where :cnext took the cursor
        cat >"$scratch/make.vim" <<EOF
set rtp^=$vimfiles
filetype plugin on
edit $2
silent make
let out = []
for e in getqflist()
  call add(out, printf('%d %d %s %s', e.lnum, e.col, tolower(e.type), substitute(e.text, '\n', '\t', 'g')))
endfor
let n = len(getqflist())
if n > 0
  silent cfirst
  call add(out, printf('at %d %d', line('.'), col('.')))
  for i in range(n - 1)
    silent cnext
    call add(out, printf('at %d %d', line('.'), col('.')))
  endfor
endif
call writefile(out, '$scratch/out')
qa!
EOF
        LANG=$1 vim -N -u NONE -i NONE -Es -S "$scratch/make.vim" >/dev/null 2>&1 || true
        cat "$scratch/out"
    }
    marks() { # FILE: each byte's mark, COLUMN ERROR|WARNING|-
        cat >"$scratch/marks.vim" <<EOF
set rtp^=$vimfiles
filetype plugin on
syntax on
edit $1
let out = []
for c in range(1, col([1, '$']) - 1)
  let g = synIDattr(synIDtrans(synID(1, c, 1)), 'name')
  call add(out, c . ' ' . (g ==# 'Error' ? 'ERROR' : g =~# '^\(WarningMsg\|Todo\)$' ? 'WARNING' : '-'))
endfor
call writefile(out, '$scratch/out')
qa!
EOF
        LANG=C.UTF-8 vim -N -u NONE -i NONE -Es -S "$scratch/marks.vim" >/dev/null 2>&1 || true
        cat "$scratch/out"
    }
else
    listing() {
        cat >"$scratch/compile.el" <<EOF
(load "$lisp" nil t)
(setq compilation-ask-about-save nil)
(find-file "$2")
(let ((source (current-buffer)) (out nil))
  (compile compile-command)
  (while (get-buffer-process "*compilation*") (accept-process-output nil 0.1))
  (with-current-buffer "*compilation*"
    (goto-char (point-min))
    (let (m)
      (while (setq m (text-property-search-forward 'compilation-message nil nil))
        (let ((msg (prop-match-value m))
              (line (save-excursion (goto-char (prop-match-beginning m))
                                    (buffer-substring (line-beginning-position) (line-end-position)))))
          (push (format "%s %s" (if (= (compilation--message->type msg) 1) "w" "e") line)
                out)))))
  (condition-case nil
      (while t
        (next-error)
        (push (format "at %d %d" (line-number-at-pos)
                      (1+ (- (position-bytes (point)) (position-bytes (line-beginning-position)))))
              out))
    (error nil))
  (with-temp-file "$scratch/out" (insert (mapconcat #'identity (nreverse out) "\n") "\n")))
EOF
        LANG=$1 emacs -batch -Q -l "$scratch/compile.el" >/dev/null 2>&1 || true
        # An entry is its type and the message's line, whose place is read
        # as the rest: LINE COLUMN TYPE TEXT.
        awk '/^at / { print; next }
             { line = substr($0, 3); split(line, p, ":"); text = line
               sub(/^[^ ]*:[0-9]+:[0-9]+: [^:]*: /, "", text)
               print p[2] " " p[3] " " $1 " " text }' "$scratch/out"
    }
    marks() {
        cat >"$scratch/marks.el" <<EOF
(load "$lisp" nil t)
(find-file "$1")
(font-lock-ensure)
(let (out (c 1))
  (goto-char (point-min))
  (while (not (eolp))
    (let ((face (get-text-property (point) 'face)))
      (dotimes (_ (length (encode-coding-string (string (char-after)) buffer-file-coding-system t)))
        (push (format "%d %s" c (cond ((eq face 'qob-error-face) "ERROR")
                                      ((memq face '(qob-undefined-face qob-strange-face)) "WARNING")
                                      (t "-")))
              out)
        (setq c (1+ c))))
    (forward-char 1))
  (with-temp-file "$scratch/out" (insert (mapconcat #'identity (nreverse out) "\n") "\n")))
EOF
        LANG=C.UTF-8 emacs -batch -Q -l "$scratch/marks.el" >/dev/null 2>&1 || true
        cat "$scratch/out"
    }
fi

for lang in C C.UTF-8; do
    for entry in "${files[@]}"; do
        file=${entry%:*} count=${entry#*:}
        want=$(diagnostics "$lang" "$file")
        # Emacs takes a message's first line alone.
        [[ $editor == vim ]] || want=$(cut -f1 <<<"$want")
        [[ $(grep -c . <<<"$want") == "$count" ]] ||
            problem "$file under $lang: qoblist shows $(grep -c . <<<"$want") diagnostics, not $count"
        got=$(listing "$lang" "$file")
        entries=$(grep -v '^at ' <<<"$got" || true)
        [[ $entries == "$want" ]] || problem "$editor on $file under $lang lists:
$entries
where qoblist shows:
$want"
        # Each entry takes the cursor to its line and byte.
        landed=$(grep '^at ' <<<"$got" | cut -d' ' -f2-3 || true)
        [[ $landed == "$(cut -d' ' -f1-2 <<<"$want")" ]] ||
            problem "$editor on $file under $lang lands at: $landed"
    done
done

for ((i = 0; i < ${#corpus[@]}; i++)); do
    file=line$i.qob
    got=$(marks "$file")
    [[ -n $got ]] || problem "$editor marks nothing of $file"
    shown=$(diagnostics C "$file")
    # The byte the reader rejects, and the first of each name it reports.
    error=$(awk '$3 == "e" { print $2 }' <<<"$shown")
    if [[ -n $error ]]; then
        grep -qx "$error ERROR" <<<"$got" ||
            problem "$editor leaves unmarked the byte $error of ${corpus[i]}, which qoblist rejects"
    elif grep -q ERROR <<<"$got"; then
        problem "$editor marks an error on ${corpus[i]}, which qoblist accepts: $(grep ERROR <<<"$got" | head -1)"
    fi
    while read -r _ column type _; do
        [[ $type == w ]] || continue
        # The name's first byte, after its '^' (none for an empty name,
        # nor for a value on a line that starts with '%' and takes the
        # name before it).
        at=$(head -c $((column + 1)) "$file" | tail -c 2)
        [[ ${at:0:1} == ^ && ${at:1:1} != % ]] || continue
        grep -qx "$((column + 1)) WARNING" <<<"$got" ||
            problem "$editor leaves unwarned the name at $column of ${corpus[i]}"
    done <<<"$shown"
    [[ -n $shown ]] || ! grep -q WARNING <<<"$got" ||
        problem "$editor warns on ${corpus[i]}, of which qoblist says nothing"
done
# Vim writes a QOB file back without the byte order mark it was read with.
if [[ $editor == vim ]]; then
    printf '\xef\xbb\xbf^I%%1\n' >bom.qob
    vim -N -u NONE -i NONE -Es -c "set rtp^=$vimfiles" -c 'filetype plugin on' -c 'edit bom.qob' \
        -c 'write' -c 'qa!' >/dev/null 2>&1 || true
    cmp -s bom.qob <(printf '^I%%1\n') || problem "vim wrote the byte order mark back: $(od -c bom.qob | head -1)"
fi
echo "editors_test: $editor: ${#files[@]} files under two languages, ${#corpus[@]} lines marked"
exit $failed

#!/usr/bin/env bash
# The Vim and Emacs files as a person meets them, installed as cmake
# --install puts them, each editor driven in batch (the Vim files in Vim
# and in Neovim):
#   - for a table of files, :make (Vim) and M-x compile (Emacs) list
#     exactly the diagnostics qoblist shows on a terminal: each place,
#     level and text, and no other entry (not the line under it, its hint,
#     the listing or the closing line), in English and in Japanese, under
#     sh and tcsh; each entry takes the cursor to the character it points
#     at, in the file that was checked, whatever its name and encoding;
#   - for a table of files, the marks of each character, as a person
#     would see them; and on each of those files and on a corpus, the
#     marks agree with the reader: an error on the byte it rejects and on
#     no file it accepts, a warning on each name it reports and none where
#     it reports none;
#   - what the files set besides (file type, comments, saving, indenting,
#     the Emacs package) and what the README says of them.
# editors_screen_test.sh then types into each editor on a pseudo-terminal.
# What the program shows is taken from it, run on a pseudo-terminal.
#
# Usage: editors_test.sh vim|emacs BUILDDIR
set -euo pipefail
editor=$1
build=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source=$(dirname "$here")
failed=0
problem() {
    echo "$*"
    failed=1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
needed=(script tcsh tmux python3)
if [[ $editor == vim ]]; then needed+=(vim nvim); else needed+=(emacs); fi
for program in "${needed[@]}"; do
    command -v "$program" >/dev/null || {
        echo "editors_test: $program is missing (Debian: ./setup tests)"
        exit 77
    }
done
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
qoblist=$scratch/prefix/bin/qoblist
vimfiles=$scratch/prefix/share/vim/vimfiles
lisp=$scratch/prefix/share/emacs/site-lisp/qob-mode.el
mkdir "$scratch/files"
cd "$scratch/files"

# What qoblist shows of FILE on a terminal under LANG: its diagnostics, one
# a line: LINE COLUMN TYPE TEXT, the TYPE w or e, the second line of a
# text of two after a TAB; one with no place (cannot open) has LINE and
# COLUMN 0.
diagnostics() { # LANG FILE
    { LANG=$1 script -qec "$(printf '%q %q' "$qoblist" "$2")" /dev/null || true; } | tr -d '\r' |
        awk '
            function flush() { if (entry != "") print entry; entry = "" }
            # After the path as the terminal shows it (escaped), the place.
            match($0, /:[0-9]+:[0-9]+: (warning|error|警告|エラー): /) {
                flush()
                split(substr($0, RSTART + 1, RLENGTH - 1), p, ":")
                level = substr(p[3], 2)
                type = (level == "warning" || level == "警告") ? "w" : "e"
                entry = p[1] " " p[2] " " type " " substr($0, RSTART + RLENGTH)
                open = 1
                next
            }
            /^qoblist: / { flush(); entry = "0 0 e " substr($0, 10); open = 0; next }
            open && /^[^ ]/ && !/^[^ ]*: / { entry = entry "\t" $0 }
            { open = 0 }
            END { flush() }'
}

# The listing table: a file, how many diagnostics it gets, and how it is
# opened (with what encoding, and what :make is given): every kind the
# reader reports; a TAB and characters of two and three bytes before the
# spot; three in one file; undefined names with the closing line; a blank,
# a backslash and Japanese in the name (escaped under LANG=C); a Shift_JIS
# file read as such; a file not on disk, and one with a hint (a file on
# disk whose name differs in case).
printf '^I%%1\n^X%%1\n' >undefined.qob
printf '^I%%1\n  ^K%%2\n' >linestart.qob
printf '^I%%1\n^K%%2 \n' >value.qob
for ((i = 0; i < 1025; i++)); do printf '^I%%1\n'; done >capacity.qob
printf '^\xc3\xa9\xe3\x81\x82\t%%3^I%%2x\n' >wide.qob
printf '^X%%1\n^Y%%2\n^I%%1^K%%x\n' >three.qob
printf '^I%%1\n^X%%1\n^Y%%2\n%%3\n' >closing.qob
printf '^X%%1\n^I%%2 \n' >'my song.qob'
printf '^I%%1\n^X%%1\n' >'a\b.qob'
printf '^I%%1^X%%1\n' >'日本.qob'
printf '^\x93\xfa%%1^\x96\x7b%%2\n^\x93\xfa\x96\x7b%%12x\n' >sjis.qob
# FILE:COUNT[:ENCODING[:ARGUMENTS]]; ARGUMENTS, for :make alone, name the
# file checked in place of FILE's.
listings=(undefined.qob:1 linestart.qob:1 value.qob:1 capacity.qob:1 wide.qob:2 three.qob:3
    closing.qob:3 'my song.qob:2' 'a\b.qob:1' '日本.qob:1' sjis.qob:3:cp932 gone.qob:1 Three.qob:1)
if [[ $editor == vim ]]; then
    listings+=('three.qob:3::%' 'undefined.qob:3::three.qob')
fi

# The marks table: a file's bytes, then the mark of each character as the
# editor shows it: E an error, W a warning, K a key, C a name that stores
# nothing, . the rest; a line end is /, or its mark where it is a byte
# (a file of CR line ends). Each file is in the corpus below too.
marked=(
    '^I%1^K%2^V%300\n' '.K...K...K..../' # keys
    '^K%1^X%2^T%3\n' '.K...W...K../'     # a name that is no key between keys
    '^XY^I%1\n' '.CC.K../'               # a name started again
    '^I%1^X' '.K...W'                    # a name the file's end cuts off: no value
    '^I%1^' '.K..W'                      # an empty one: its '^'
    '^%5\n' 'W../'                       # an empty name: its '^'
    '%5^I%1\n' 'W..K../'                 # a '%' before any name
    '^K%1^\n%7\n' '.K..W/../'            # a '%' that ends an empty name
    '^I%1^\nK%2\n' '.K.../K../'          # a key over a line end
    '^I\n\nK%2\n' '.W//W../'             # a name IK over line ends
    '^X%1\n\n%2\n' '.W..//W./'           # a '%' that takes a name that is no key again
    '^K%1\n%2\n' '.K../../'              # and a key
    ' ^I%1\n' 'E.K../'                   # a blank before '^'
    '^I%1 \n' '.K..E/'                   # a blank at the end
    '^I %1\n' '.WW../'                   # a blank after a key
    '^I\0X%1\n' '.KKK../'                # a key, a NUL and bytes after it
    '^\xd0\x86%1\n' '.W../'              # a look-alike of a key
    '^I%\xef\xbc\x91\n' '.K.E/'          # a full-width digit
    '#c\n' 'E./'                         # a comment
    '^I%1\r' '.K..E'                     # a CR and no line end at the end
    '^I%1\r^K%2\r' '.K..E.K..E'          # CR line ends
    '^I%1\r\r\n^K%2\r\n' '.K..E/.K../'   # a CR before a CR LF
    '^I%1\r\n^X%2\n\r\n%3\n' '.K.../.W.././W./'  # mixed line ends
    '^I%1\r\n\r\n%3\n' '.K..././../'           # and a key taken again past a CR LF
    '\xef\xbb\xbf^I%1\n' 'EK../'         # a byte order mark
    '\xff\xfe^\x00I\x00%\x001\x00\n\x00' 'EK../' # UTF-16 with a byte order mark
)
# The corpus: files whose first line holds at most one fault; the last
# four end their lines in CR LF and LF mixed, which the editors read with
# the CRs kept, or in CR LF alone, a CR before one.
corpus=('^I%1\n' '^I%1\t\n' '\t^I%1\n' '^I%-1\n' '^I%1x\n' '^X%1\n' '^i%1\n' '^I%1 ^K%2\n'
    '^I%12K%3\n' '%5\n' '^I%1%2\n' '^I%\n' '^I\xe2\x80\x8b%1\n' '^I%1.5\n' 'x\n' '1\n'
    '^I%1\r^K%2\n' '^\xe3\x81\x82%1\n' '^II%1\n' '\xe3\x80\x80^I%1\n' '^\xef\xbc\xa9%1\n'
    '^I%1\r\n^K%2\n' '\r\n^I%1\n' '^X\r\n%1\n' '^I%1\r\r\n')
for ((i = 0; i < ${#marked[@]}; i += 2)); do corpus+=("${marked[i]}"); done
for ((i = 0; i < ${#corpus[@]}; i++)); do
    printf '%b' "${corpus[i]}" >"line$i.qob"
done

# What the editor makes of the files: lines of its own, read below.
if [[ $editor == vim ]]; then
    editors=(vim nvim)
    # Runs Vim or Neovim (EDITOR) on SCRIPT, a fresh start with the files
    # installed, under LANG, and prints what it wrote.
    run() { # EDITOR LANG SCRIPT
        if [[ $1 == vim ]]; then
            LANG=$2 vim -N -u NONE -i NONE -Es --cmd "set rtp^=$vimfiles" -c 'filetype plugin on' \
                -c 'syntax on' -S "$3" >/dev/null 2>&1 </dev/null || true
        else
            LANG=$2 nvim --clean --headless --cmd "set rtp^=$vimfiles" -S "$3" >/dev/null 2>&1 \
                </dev/null || true
        fi
        cat "$scratch/out"
        rm -f "$scratch/out"
    }
    # :make, and :cfirst, :cnext: each entry, LINE TYPE TEXT; then for
    # each, where the cursor landed, at FILE LINE, and the rest of the
    # line there, in the file's encoding, to the file suffixes.
    listing() { # EDITOR LANG FILE ENCODING ARGUMENTS
        cat >"$scratch/make.vim" <<EOF
execute 'edit ' . ('$4' ==# '' ? '' : '++enc=$4 ') . fnameescape(\$QOBEDIT)
execute 'silent make ' . \$QOBARGS
let out = []
for e in getqflist()
  call add(out, printf('%d %s %s', e.lnum, tolower(e.type), substitute(e.text, '\n', '\t', 'g')))
endfor
let rest = []
for i in range(1, len(getqflist()))
  if getqflist()[i - 1].bufnr == 0 | continue | endif
  silent execute 'cc ' . i
  call add(out, printf('at %s %d', expand('%:t'), line('.')))
  let encoding = &fileencoding ==# '' ? &encoding : &fileencoding
  call add(rest, iconv(strpart(getline('.'), col('.') - 1), &encoding, encoding))
endfor
call writefile(rest + [''], '$scratch/suffixes', 'b')
call writefile(out, '$scratch/out')
qa!
EOF
        QOBEDIT=$3 QOBARGS=$5 run "$1" "$2" "$scratch/make.vim"
    }
    # Each character's mark, and each byte's, of each FILE, as two lines:
    # FILE CHARACTERS and FILE BYTES.
    marks() { # EDITOR FILE...
        printf '%s\n' "${@:2}" >"$scratch/list"
        cat >"$scratch/marks.vim" <<'EOF'
function! Mark(lnum, col, matched) abort
  if index(a:matched, a:lnum . ' ' . a:col) >= 0
    return 'E'
  endif
  let group = synIDattr(synIDtrans(synID(a:lnum, a:col, 1)), 'name')
  return get({'Error': 'E', 'Todo': 'W', 'SpellCap': 'W', 'Identifier': 'K', 'Comment': 'C'}, group, '.')
endfunction
let out = []
for file in readfile($QOBLIST)
  execute 'edit ' . fnameescape(file)
  " The places the window's match of CRs marks.
  let matched = []
  for m in getmatches()
    call cursor(1, 1)
    let flags = 'cW'
    while search(m.pattern, flags)
      call add(matched, line('.') . ' ' . col('.'))
      let flags = 'W'
    endwhile
  endfor
  let encoding = &fileencoding ==# '' ? &encoding : &fileencoding
  let chars = ''
  let bytes = ''
  if &bomb
    let bytes .= repeat(Mark(1, 1, matched), len(iconv("\ufeff", &encoding, encoding)))
  endif
  for lnum in range(1, line('$'))
    let col = 1
    for char in split(getline(lnum), '\zs')
      let mark = Mark(lnum, col, matched)
      let chars .= mark
      let bytes .= repeat(mark, encoding ==# &encoding ? len(char) : len(iconv(char, &encoding, encoding)))
      let col += len(char)
    endfor
    if lnum < line('$') || &endofline
      let mark = &fileformat ==# 'mac' ? Mark(lnum, col, matched) : '/'
      let chars .= mark
      let bytes .= repeat(mark ==# '/' ? '.' : mark, &fileformat ==# 'dos' ? 2 : 1)
    endif
  endfor
  call extend(out, [file . ' ' . chars, file . ' ' . bytes])
  bwipeout!
endfor
call writefile(out, $QOBOUT)
qa!
EOF
        QOBLIST=$scratch/list QOBOUT=$scratch/out run "$1" C.UTF-8 "$scratch/marks.vim"
    }
else
    editors=(emacs)
    run() { # EDITOR LANG SCRIPT
        LANG=$2 emacs -batch -Q -l "$3" >/dev/null 2>&1 </dev/null || true
        cat "$scratch/out"
        rm -f "$scratch/out"
    }
    listing() { # EDITOR LANG FILE ENCODING ARGUMENTS
        cat >"$scratch/compile.el" <<EOF
(load "$lisp" nil t)
(setq compilation-ask-about-save nil)
(let ((coding-system-for-read (and (> (length "$4") 0) (intern "$4"))))
  (find-file (getenv "QOBEDIT")))
(let ((out nil) (rest nil))
  (compile compile-command)
  (while (get-buffer-process "*compilation*") (accept-process-output nil 0.1))
  (with-current-buffer "*compilation*"
    (goto-char (point-min))
    (let (m)
      (while (setq m (text-property-search-forward 'compilation-message nil nil))
        (let ((msg (prop-match-value m))
              (line (save-excursion (goto-char (prop-match-beginning m))
                                    (buffer-substring (line-beginning-position) (line-end-position)))))
          (string-match "^.*?:\\\\([0-9]+\\\\):[0-9]+: [^:]*: " line)
          (push (format "%s %s %s" (match-string 1 line)
                        (if (= (compilation--message->type msg) 1) "w" "e")
                        (substring line (match-end 0)))
                out)))))
  (condition-case nil
      (while t
        (next-error)
        (push (format "at %s %d" (file-name-nondirectory buffer-file-name) (line-number-at-pos)) out)
        (push (encode-coding-string (buffer-substring (point) (line-end-position))
                                    buffer-file-coding-system)
              rest))
    (error nil))
  (let ((coding-system-for-write 'no-conversion))
    (with-temp-file "$scratch/suffixes"
      (set-buffer-multibyte nil)
      (dolist (r (nreverse rest)) (insert r "\n"))))
  (with-temp-file "$scratch/out" (insert (mapconcat #'identity (nreverse out) "\n") "\n")))
EOF
        QOBEDIT=$3 run emacs "$2" "$scratch/compile.el"
    }
    marks() { # EDITOR FILE...
        printf '%s\n' "${@:2}" >"$scratch/list"
        cat >"$scratch/marks.el" <<EOF
(load "$lisp" nil t)
(defun mark (face)
  (pcase face
    ('qob-error-face "E") ((or 'qob-undefined-face 'qob-strange-face) "W")
    ('font-lock-variable-name-face "K") ('font-lock-comment-face "C") (_ ".")))
(let (out)
  (dolist (file (with-temp-buffer (insert-file-contents "$scratch/list")
                                  (split-string (buffer-string) "\n" t)))
    (find-file file)
    (font-lock-ensure)
    (let* ((eol (coding-system-eol-type buffer-file-coding-system))
           (eol (if (integerp eol) eol 0))
           (coding (coding-system-change-eol-conversion buffer-file-coding-system 'unix))
           (chars "") (bytes ""))
      (goto-char (point-min))
      (while (not (eobp))
        (let ((m (mark (get-text-property (point) 'face))))
          (if (eq (char-after) ?\n)
              (setq chars (concat chars (if (= eol 2) m "/"))
                    bytes (concat bytes (make-string (if (= eol 1) 2 1)
                                                     (string-to-char (if (= eol 2) m ".")))))
            (setq chars (concat chars m)
                  bytes (concat bytes (make-string (length (encode-coding-string
                                                            (string (char-after)) coding t))
                                                   (string-to-char m))))))
        (forward-char 1))
      (push (concat file " " chars) out)
      (push (concat file " " bytes) out))
    (set-buffer-modified-p nil)
    (kill-buffer))
  (with-temp-file "$scratch/out" (insert (mapconcat #'identity (nreverse out) "\n") "\n")))
EOF
        run emacs C.UTF-8 "$scratch/marks.el"
    }
fi

# The listing table, under both languages, in each editor, with sh and
# with tcsh as the user's shell (and, under tcsh, the names the Vim
# compiler passes in the environment set to something else already).
for program in "${editors[@]}"; do
    for lang in C C.UTF-8; do
        for entry in "${listings[@]}"; do
            for shell in /bin/sh /bin/tcsh; do
                IFS=: read -r file count encoding arguments <<<"$entry"
                # Vim under LANG=C holds its buffers in Latin-1, which has no
                # Japanese.
                [[ $editor != vim || $lang != C || -z $encoding ]] || continue
                checked=$file
                [[ -z $arguments || $arguments == % ]] || checked=$arguments
                want=$(diagnostics "$lang" "$checked")
                [[ $(grep -c . <<<"$want") == "$count" ]] ||
                    problem "$checked under $lang: qoblist shows $(grep -c . <<<"$want") diagnostics, not $count"
                # Emacs takes a message's first line alone, and one with no
                # place for none.
                [[ $editor == vim ]] || want=$(cut -f1 <<<"$want" | grep -v '^0 0 ' || true)
                if [[ $shell == /bin/sh ]]; then
                    got=$(SHELL=$shell listing "$program" "$lang" "$file" "$encoding" "$arguments")
                else
                    got=$(SHELL=$shell QOBLIST=elsewhere QOBFILE=elsewhere \
                        listing "$program" "$lang" "$file" "$encoding" "$arguments")
                fi
                entries=$(grep -v '^at ' <<<"$got" || true)
                [[ $entries == "$(cut -d' ' -f1,3- <<<"$want")" ]] || problem "$program on $file $arguments under $lang and $shell lists:
$entries
where qoblist shows:
$want"
                # Each entry with a place takes the cursor to the file checked,
                # its line, and the character whose bytes start at its column:
                # the rest of the line there is the file's from that byte.
                expected=$({ grep -v -e '^0 0 ' -e '^$' <<<"$want" || true; } | while read -r line column _; do
                    printf 'at %s %s ' "$checked" "$line"
                    sed -n "${line}p" "$checked" | tail -c +"$column" | od -An -tx1 | tr -d ' \n'
                    echo
                done)
                landed=$({ grep '^at ' <<<"$got" || true; } | while IFS= read -r at && IFS= read -r rest <&3; do
                    printf '%s ' "$at"
                    printf '%s\n' "$rest" | od -An -tx1 | tr -d ' \n'
                    echo
                done 3<"$scratch/suffixes")
                [[ $landed == "$expected" ]] || problem "$program on $file $arguments under $lang and $shell lands at:
$landed
not at:
$expected"
            done
        done
    done
done

# The marks: of the table's files as the table says; of every file, in
# agreement with the reader.
files=()
for ((i = 0; i < ${#corpus[@]}; i++)); do files+=("line$i.qob"); done
tabled=$((${#corpus[@]} - ${#marked[@]} / 2))
# The byte at OFFSET (from 0) of FILE, and where line LINE starts in it.
byteat() { tail -c +$(($2 + 1)) "$1" | head -c 1; }
linestart() { head -n $(($2 - 1)) "$1" | wc -c; }
for program in "${editors[@]}"; do
    got=$(marks "$program" "${files[@]}")
    [[ $(grep -c . <<<"$got") == $((2 * ${#files[@]})) ]] || problem "$program marks: $got"
    for ((i = 0; i < ${#corpus[@]}; i++)); do
        file=line$i.qob
        chars=$(awk -v f="$file" '$1 == f { print $2; exit }' <<<"$got")
        bytes=$(awk -v f="$file" '$1 == f { n++ } $1 == f && n == 2 { print $2 }' <<<"$got")
        if ((i >= tabled)); then
            want=${marked[2 * (i - tabled) + 1]}
            [[ $chars == "$want" ]] ||
                problem "$program marks ${corpus[i]} $chars, not $want"
        fi
        # A byte order mark or UTF-16: the table alone says what is marked.
        [[ $(head -c 2 "$file" | od -An -tx1 | tr -d ' ') != @(efbb|fffe) ]] || continue
        [[ ${#bytes} == $(wc -c <"$file") ]] ||
            problem "$program marks ${#bytes} bytes of ${corpus[i]}, which has $(wc -c <"$file")"
        shown=$(diagnostics C "$file")
        # The byte the reader rejects.
        read -r line column type _ <<<"$(grep ' e ' <<<"$shown" || true)"
        if [[ ${type:-} == e ]]; then
            at=$(($(linestart "$file" "$line") + column - 1))
            [[ ${bytes:at:1} == E ]] ||
                problem "$program leaves unmarked the byte $at of ${corpus[i]}, which qoblist rejects: $bytes"
        elif [[ $bytes == *E* ]]; then
            problem "$program marks an error on ${corpus[i]}, which qoblist accepts: $bytes"
        fi
        # Each name reported: the first byte of its name, or where it has
        # none its '^', or the '%' that takes it again. (A key's value
        # before the first event is left to a language server: the marks
        # read no further back than a line that starts with '^'.)
        while read -r line column type text; do
            [[ $type == w ]] || continue
            [[ $text != *"before the first event"* ]] || continue
            at=$(($(linestart "$file" "$line") + column - 1))
            if [[ $(byteat "$file" "$at") == ^ ]]; then
                # Past the line ends after it (LF, CR LF).
                next=$((at + 1)) size=$(wc -c <"$file")
                while ((next < size)); do
                    b=$(byteat "$file" "$next")
                    [[ -z $b || ($b == $'\r' && -z $(byteat "$file" $((next + 1))) && $((next + 1)) -lt $size) ]] ||
                        break
                    next=$((next + 1))
                done
                # (An empty name the file's end cuts off: its '^'.)
                [[ $(byteat "$file" "$next") == % ]] || ((next >= size)) || at=$next
            fi
            [[ ${bytes:at:1} == W ]] ||
                problem "$program leaves unwarned the name at $line:$column of ${corpus[i]}: $bytes"
        done <<<"$shown"
        grep -q ' w ' <<<"$shown" || [[ $bytes != *W* ]] ||
            problem "$program warns on ${corpus[i]}, of which qoblist reports no name: $bytes"
    done
done
# What the files set besides, and the README's lines for them.
printf '^X%%1 \n' >FAULTS.QOB
printf '\xef\xbb\xbf^I%%1\n' >bom.qob
printf '\xff\xfe^\0I\0%%\0\x31\0\n\0' >utf16.qob
if [[ $editor == vim ]]; then
    for program in "${editors[@]}"; do
        cp bom.qob bom2.qob
        cp utf16.qob utf162.qob
        cat >"$scratch/settings.vim" <<'EOF'
" Whether a match of the window's marks the first character.
function! Matched() abort
  call cursor(1, 1)
  return len(filter(getmatches(), 'searchpos(v:val.pattern, "cnW") == [1, 1]'))
endfunction
let out = []
edit FAULTS.QOB
call add(out, 'filetype ' . &filetype)
call add(out, 'comments "' . &comments . '" "' . &commentstring . '"')
" With b:qob_marks 0, colours alone.
let b:qob_marks = 0
let &l:syntax = 'qob'
call add(out, 'unmarked ' . join(map(range(1, col('$') - 1),
      \ 'synIDattr(synIDtrans(synID(1, v:val, 1)), "name")'), ' ') . (Matched() ? ' matched' : ''))
" Written, a file that had a byte order mark, or was UTF-16, has
" neither, and its first character is no longer marked.
for file in ['bom2.qob', 'utf162.qob']
  execute 'edit ' . file
  let before = Matched()
  silent write
  call add(out, file . ' ' . before . ' ' . Matched())
endfor
call writefile(out, $QOBOUT)
qa!
EOF
        got=$(QOBOUT=$scratch/out run "$program" C.UTF-8 "$scratch/settings.vim")
        want="filetype qob
comments \"\" \"\"
unmarked Special Identifier Special Constant qobDropped
bom2.qob 1 0
utf162.qob 1 0"
        [[ $got == "$want" ]] || problem "$program sets: $got
not: $want"
        for f in bom2.qob utf162.qob; do
            cmp -s "$f" <(printf '^I%%1\n') || problem "$program wrote $f as $(od -An -c "$f")"
        done
    done
    # The README's lines for a vimrc, after an install to a prefix, give
    # the marks; its :clist is what Vim shows for its file.
    vimrc=$(awk '/your vimrc/ { found = 1 } found && /^    / { print; block = 1; next }
                 block { exit }' "$source/README.md" | sed 's/^    //; s/ *".*//; s|/usr/local|'"$scratch/prefix|")
    [[ $vimrc == *"syntax on"* ]] || problem "the README's vimrc lines: $vimrc"
    printf '%s\n' "$vimrc" >"$scratch/vimrc"
    printf '^I%%10\n^X%%1\n^I%%2x\n' >bad.qob
    LANG=C vim -N -u "$scratch/vimrc" -i NONE -Es -c 'edit bad.qob' -c 'silent make' \
        -c "redir! > $scratch/clist" -c 'silent clist' -c 'redir END' \
        -c "call writefile([synIDattr(synIDtrans(synID(3, 5, 1)), 'name')], '$scratch/out')" \
        -c 'qa!' >/dev/null 2>&1 </dev/null || true
    [[ $(cat "$scratch/out") == Error ]] || problem "the README's vimrc gives no marks: $(cat "$scratch/out")"
    readme=$(sed -n '/^    :clist$/,/^$/p' "$source/README.md" | sed '1d; /^$/d; s/^    //')
    [[ $(grep . "$scratch/clist") == "$readme" ]] || problem "the README's :clist:
$readme
where Vim shows:
$(cat "$scratch/clist")"
else
    cp bom.qob bom2.qob
    cp utf16.qob utf162.qob
    cat >"$scratch/settings.el" <<EOF
(load "$lisp" nil t)
(let (out)
  (find-file "FAULTS.QOB")
  (push (format "mode %s" major-mode) out)
  (push (format "comment %s" (condition-case e (progn (call-interactively (key-binding (kbd "M-;"))) "none")
                               (user-error (cadr e))))
        out)
  ;; With qob-mark-faults nil, colours alone.
  (setq qob-mark-faults nil)
  (font-lock-flush)
  (font-lock-ensure)
  (push (format "unmarked %S" (mapcar (lambda (p) (get-text-property p 'face)) (number-sequence 1 6)))
        out)
  (kill-buffer)
  ;; RET and TAB leave no blank at the start of a line.
  (find-file "typed.qob")
  (execute-kbd-macro (kbd "SPC ^ I % 1 RET ^ K % 2 RET TAB ^ V % 3"))
  (save-buffer)
  (kill-buffer)
  ;; Saved, a file that had a byte order mark, or was UTF-16, has neither.
  (dolist (file '("bom2.qob" "utf162.qob"))
    (find-file file)
    (font-lock-ensure)
    (let ((before (get-text-property 1 'face)))
      (save-buffer)
      (font-lock-ensure)
      (push (format "%s %s %s" file before (get-text-property 1 'face)) out)))
  (with-temp-file "$scratch/out" (insert (mapconcat #'identity (nreverse out) "\n") "\n")))
EOF
    got=$(run emacs C.UTF-8 "$scratch/settings.el")
    want="mode qob-mode
comment A QOB file has no comments: qoblist rejects a line that does not start with ‘^’ or ‘%’
unmarked (font-lock-keyword-face font-lock-variable-name-face font-lock-keyword-face font-lock-constant-face nil nil)
bom2.qob qob-error-face font-lock-keyword-face
utf162.qob qob-error-face font-lock-keyword-face"
    [[ $got == "$want" ]] || problem "emacs sets: $got
not: $want"
    cmp -s typed.qob <(printf ' ^I%%1\n^K%%2\n^V%%3\n') || problem "emacs saved what was typed as: $(od -An -c typed.qob)"
    for f in bom2.qob utf162.qob; do
        cmp -s "$f" <(printf '^I%%1\n') || problem "emacs saved $f as $(od -An -c "$f")"
    done
    # Compiled without a warning; installed as a package, it opens QOB
    # files, and M-x compile knows qoblist's diagnostics before one is
    # visited, with nothing in the init file.
    cp "$lisp" "$scratch/qob-mode.el"
    compiled=$(emacs -batch -Q --eval '(setq byte-compile-error-on-warn t)' \
        -f batch-byte-compile "$scratch/qob-mode.el" 2>&1) || problem "emacs compiles qob-mode.el: $compiled"
    packages=$scratch/elpa
    installed=$(emacs -batch -Q --eval "(setq package-user-dir \"$packages\")" \
        --eval "(package-install-file \"$scratch/qob-mode.el\")" 2>&1) ||
        problem "emacs installs qob-mode.el as a package: $installed"
    # Each in a fresh Emacs: visiting a QOB file, and compiling.
    cat >"$scratch/visit.el" <<EOF
(setq package-user-dir "$packages")
(package-initialize)
(let ((mode (progn (find-file "undefined.qob") major-mode)))
  (with-temp-file "$scratch/out" (insert (format "mode %s\n" mode))))
EOF
    cat >"$scratch/compile.el" <<EOF
(setq package-user-dir "$packages")
(package-initialize)
(require 'compile)
(with-temp-file "$scratch/out"
  (insert (format "pattern %s\n" (and (memq 'qoblist compilation-error-regexp-alist) t))))
EOF
    got=$(run emacs C.UTF-8 "$scratch/visit.el"; run emacs C.UTF-8 "$scratch/compile.el")
    [[ $got == "mode qob-mode"$'\n'"pattern t" ]] || problem "emacs with qob-mode installed as a package: $got"
fi

# On a screen, typed into.
bash "$here/editors_screen_test.sh" "$editor" "$scratch/prefix" || failed=1
echo "editors_test: $editor: ${#listings[@]} files listed under two languages and two shells," \
    "${#corpus[@]} files marked, and the screen"
exit $failed

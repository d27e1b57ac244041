#!/usr/bin/env bash
# qob-lsp in the editors, as a person meets it: the files installed as
# cmake --install puts them, each editor driven headless or in batch with
# its own LSP client (Neovim's own, Eglot, ALE), on a file qoblist warns
# of; each must show the diagnostics qoblist shows on a terminal (the
# place, the level and the text), and after a line with a fault is added
# to the buffer, unsaved, the one more that qoblist shows of the buffer
# saved. Neovim must also find the installed Vim files (the file type and
# its syntax). What qoblist shows is taken from it, run on a
# pseudo-terminal; the clients send no locale, so the server speaks
# Japanese, and qoblist runs under ja_JP.UTF-8.
#
# Usage: lsp_editors_test.sh nvim|emacs|vim BUILDDIR
set -euo pipefail
editor=$1
build=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
case $editor in
nvim) need=nvim package=neovim ;;
emacs) need=emacs package="emacs-nox elpa-eglot" ;;
vim) need=vim package="vim-nox vim-ale" ;;
esac
command -v "$need" >/dev/null || {
    echo "lsp_editors_test: $need is missing (Debian: apt-get install $package)"
    exit 77
}
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
prefix=$scratch/prefix
qoblist=$prefix/bin/qoblist
mkdir "$scratch/files"
cd "$scratch/files"

# The file, and the line the edit adds at its end.
# (A character of three bytes before the spot of the line added.)
printf '^I%%1\n^X%%1\n' >song.qob
added='^あ%1^K%2 '
{ cat song.qob; printf '%s\n' "$added"; } >edited.qob

# What qoblist shows on a terminal: LINE COLUMN TYPE TEXT (the first line).
shown() { # FILE
    { LANG=ja_JP.UTF-8 script -qec "$(printf '%q %q' "$qoblist" "$1")" /dev/null || true; } |
        tr -d '\r' | sed -n "s/^$1:\([0-9]*\):\([0-9]*\): \(警告\|エラー\): \(.*\)$/\1 \2 \3 \4/p" |
        sed 's/ 警告 / w /; s/ エラー / e /'
}

before=$(shown song.qob | grep -c .)
after=$(shown edited.qob | grep -c .)
export before after

# What the editor shows: LINE COLUMN TYPE TEXT lines, COLUMN the byte's;
# "edit" between the two.
case $editor in
nvim)
    cat >"$scratch/run.lua" <<'EOF'
local out = {}
vim.cmd('edit song.qob')
table.insert(out, 'filetype ' .. vim.bo.filetype .. ' syntax ' .. (vim.b.current_syntax or '-'))
local function show()
  for _, d in ipairs(vim.diagnostic.get(0)) do
    local level = d.severity == vim.diagnostic.severity.ERROR and 'e' or 'w'
    table.insert(out, string.format('%d %d %s %s', d.lnum + 1, d.col + 1, level,
                                    vim.split(d.message, '\n')[1]))
  end
end
vim.wait(20000, function() return #vim.diagnostic.get(0) >= tonumber(vim.env.before) end, 50)
show()
table.insert(out, 'edit')
local lines = vim.api.nvim_buf_line_count(0)
vim.api.nvim_buf_set_lines(0, lines, lines, false, { vim.env.ADDED })
vim.wait(20000, function() return #vim.diagnostic.get(0) >= tonumber(vim.env.after) end, 50)
show()
vim.fn.writefile(out, vim.env.OUT)
vim.cmd('qa!')
EOF
    # Only the installed site folder: the user's and the system's are left out.
    ADDED=$added OUT=$scratch/out timeout 120 nvim --headless -u NORC -i NONE \
        --cmd "set rtp=$prefix/share/nvim/site,\$VIMRUNTIME" -c "luafile $scratch/run.lua" \
        >/dev/null 2>&1 || true
    ;;
emacs)
    cat >"$scratch/run.el" <<EOF
(load "$prefix/share/emacs/site-lisp/qob-mode.el" nil t)
(require 'eglot)
(find-file "song.qob")
(defvar out nil)
(defun wait-for (n)
  (dotimes (_ 400)
    (when (< (length (flymake-diagnostics)) n)
      (flymake-start)
      (accept-process-output nil 0.05))))
(defun show ()
  (dolist (d (sort (flymake-diagnostics)
                   (lambda (a b) (< (flymake-diagnostic-beg a) (flymake-diagnostic-beg b)))))
    (goto-char (flymake-diagnostic-beg d))
    (push (format "%d %d %s %s" (line-number-at-pos)
                  (1+ (- (position-bytes (point)) (position-bytes (line-beginning-position))))
                  (if (eq (flymake-diagnostic-type d) 'eglot-error) "e" "w")
                  ;; Eglot puts the source before the text.
                  (car (split-string (string-remove-prefix "qoblist: " (flymake-diagnostic-text d))
                                     "\n")))
          out)))
(apply #'eglot (eglot--guess-contact))
(wait-for $before)
(show)
(push "edit" out)
(goto-char (point-max))
(insert "$added\n")
;; Eglot sends a change when Emacs has been idle a while, which batch
;; Emacs never is: it is sent here as the idle timer would.
(eglot--signal-textDocument/didChange)
(wait-for $after)
(show)
(with-temp-file "$scratch/out" (insert (mapconcat #'identity (nreverse out) "\n") "\n"))
(kill-emacs 0)
EOF
    # -q rather than -Q: Debian's start-up puts its ELPA packages (Eglot) on
    # the load path.
    LANG=C.UTF-8 timeout 120 emacs -batch -q -l "$scratch/run.el" >/dev/null 2>&1 || true
    ;;
vim)
    cat >"$scratch/run.vim" <<EOF
set rtp^=$prefix/share/vim/vimfiles
packadd ale
filetype plugin on
let g:ale_linters = {'qob': ['qob_lsp']}
edit song.qob
let out = []
function! Wait(n) abort
  for i in range(800)
    if len(ale#engine#GetLoclist(bufnr(''))) >= a:n
      break
    endif
    sleep 25m
  endfor
endfunction
function! Show(out) abort
  for e in ale#engine#GetLoclist(bufnr(''))
    call add(a:out, printf('%d %d %s %s', e.lnum, e.col, tolower(e.type), split(e.text, "\n")[0]))
  endfor
endfunction
ALELint
call Wait($before)
call Show(out)
call add(out, 'edit')
call append(line('$'), '$added')
ALELint
call Wait($after)
call Show(out)
call writefile(out, '$scratch/out')
qa!
EOF
    LANG=C.UTF-8 timeout 120 vim -N -u NONE -i NONE -Es -S "$scratch/run.vim" >/dev/null 2>&1 || true
    ;;
esac

failed=0
got=$(cat "$scratch/out" 2>/dev/null || true)
echo "$editor shows:"
echo "$got"
if [[ $editor == nvim ]]; then
    [[ $(head -1 <<<"$got") == "filetype qob syntax qob" ]] ||
        { echo "nvim does not find the installed Vim files: $(head -1 <<<"$got")"; failed=1; }
    got=$(tail -n +2 <<<"$got")
fi
want="$(shown song.qob)
edit
$(shown edited.qob)"
# ALE joins the lines of a text with blanks: each entry begins with
# qoblist's first line.
same=1
[[ $(grep -c . <<<"$got") == $(grep -c . <<<"$want") ]] || same=0
while IFS= read -r -u 3 g && IFS= read -r -u 4 w; do
    [[ $g == "$w" || $g == "$w "* ]] || same=0
done 3<<<"$got" 4<<<"$want"
if ((!same)); then
    echo "where qoblist shows:"
    echo "$want"
    failed=1
fi
[[ $before == 1 && $after == 3 ]] || { echo "qoblist shows $before and $after diagnostics, not 1 and 3"; failed=1; }
echo "lsp_editors_test: $editor: $((failed ? 0 : 1)) passed, $failed failed"
exit $failed

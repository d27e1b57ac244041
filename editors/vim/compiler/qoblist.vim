" :make checks the current QOB file with qoblist, and the quickfix list
" holds one entry for each of its diagnostics, at the byte it points at,
" a warning or an error.
"
" qoblist shows the places of its diagnostics on a terminal alone, so it
" runs on a pseudo-terminal that script(1) gives it; the pseudo-terminal's
" CRs are dropped. The lines under each diagnostic, its hint, and the line
" after the listing that counts the values dropped are no entries.
if exists('current_compiler')
  finish
endif
let current_compiler = 'qoblist'

if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif

" The qoblist installed beside these files (PREFIX/bin, for files in
" PREFIX/share/vim/vimfiles/compiler), else the one on PATH.
let s:program = fnamemodify(expand('<sfile>:p'), ':h:h:h:h:h') . '/bin/qoblist'
if !executable(s:program)
  let s:program = 'qoblist'
endif

" The program and the file go to the pseudo-terminal's shell in the
" environment, so that no name is quoted twice. (:make takes a '|' in the
" option for the end of its command unless a backslash stands before it.)
let s:makeprg = 'QOBLIST=' . shellescape(s:program) . ' QOBFILE=%:S'
      \ . ' script -qec ''"$QOBLIST" "$QOBFILE"'' /dev/null \| tr -d ''\r'''
execute 'CompilerSet makeprg=' . escape(s:makeprg, ' \|"')

" An entry for each diagnostic: its place and its level, in English or in
" Japanese, and its text, with the second line of a text of two; one with
" no place for a message that concerns none. The line under a diagnostic,
" its hint and the listing end an entry; they, and every other line, are
" none.
let s:errorformat = [
      \ '%W%f:%l:%c: warning: %m',
      \ '%E%f:%l:%c: error: %m',
      \ '%W%f:%l:%c: 警告: %m',
      \ '%E%f:%l:%c: エラー: %m',
      \ '%Eqoblist: %m',
      \ '%-Z%\s%#%\d%\+ | %.%#',
      \ '%-Z%\s%#%\d%\+ : [pos:%.%#',
      \ '%-Z%\s%#= %.%#',
      \ '%C%m',
      \ '%-G%.%#',
      \ ]
execute 'CompilerSet errorformat=' . escape(join(s:errorformat, ','), ' \|"')

" ALE's linter for QOB event files: qob-lsp, the language server that
" reports what qoblist's own reader reports, as you type. The qob-lsp
" installed beside these files (PREFIX/bin, for this file in
" PREFIX/share/vim/vimfiles/ale_linters/qob), else the one on PATH, or
" g:qob_lsp_executable. :make runs qoblist itself, as before.
let s:program = fnamemodify(expand('<sfile>:p'), ':h:h:h:h:h:h') . '/bin/qob-lsp'
if !executable(s:program)
  let s:program = 'qob-lsp'
endif
call ale#Set('qob_lsp_executable', s:program)

" Vim's columns count bytes, and ALE takes the server's as they come: the
" server is asked to count in UTF-8 (in the initialization options, since
" ALE offers no position encoding of its own).
" The folder of the file: every QOB file stands alone.
function! ale_linters#qob#qob_lsp#Root(buffer) abort
  return fnamemodify(bufname(a:buffer), ':p:h')
endfunction

call ale#linter#Define('qob', {
\   'name': 'qob_lsp',
\   'lsp': 'stdio',
\   'executable': {b -> ale#Var(b, 'qob_lsp_executable')},
\   'command': '%e',
\   'project_root': function('ale_linters#qob#qob_lsp#Root'),
\   'initialization_options': {'positionEncodings': ['utf-8']},
\})

" A QOB event file: checked by qoblist (:make), and written as qoblist
" reads it: without a byte order mark, and in UTF-8 where it was read as
" UTF-16 or UTF-32, which qoblist rejects. (It is written so when it is
" written, so that until then the marks show what is on disk.) QOB has no
" comments.
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

compiler qoblist
setlocal comments= commentstring=

augroup qob_ftplugin
  autocmd! * <buffer>
  autocmd BufWritePre <buffer> setlocal nobomb
  autocmd BufWritePre <buffer>
        \ if &l:fileencoding =~? '^\%(utf-\=16\|utf-\=32\|ucs-\=2\|ucs-\=4\)' |
        \   setlocal fileencoding=utf-8 |
        \ endif
augroup END

let b:undo_ftplugin = 'setlocal makeprg< errorformat< comments< commentstring<'
      \ . ' | execute "autocmd! qob_ftplugin * <buffer>"'

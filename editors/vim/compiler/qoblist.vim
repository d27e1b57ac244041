" :make checks a QOB file with qoblist, and the quickfix list holds one
" entry for each of its diagnostics, at the character it points at, a
" warning or an error. :make alone checks the current file; :make FILE
" checks FILE.
"
" qoblist shows the places of its diagnostics on a terminal alone, so it
" runs on a pseudo-terminal that script(1) gives it; the pseudo-terminal's
" CRs are dropped. The lines under each diagnostic, its hint, the listing
" and the line after it that counts the values dropped are no entries.
scriptencoding utf-8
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

" The command is one that every shell runs alike (sh, csh, fish): sh, a
" single-quoted script, words and a pipe. The script gets the program,
" the current file and what :make was given (Vim puts it for $*), checks
" the first file named, and says first which file that is, so that each
" entry is of the file that was checked (qoblist shows a path escaped on
" a terminal that cannot show it). The program and the file go to the
" pseudo-terminal's shell in the environment, so that no name is quoted
" twice. In the option, '\%' is a '%', a '\' before '$' keeps Vim from
" reading an environment variable there, and :make ends its command at a
" '|' with no '\' before it.
let s:script = 'export QOBLIST="$0" QOBFILE="${2-$1}" SHELL=/bin/sh;'
      \ . ' printf "qoblist checks \%s\n" "${2-$1}";'
      \ . ' exec script -qec "\"\$QOBLIST\" \"\$QOBFILE\"" /dev/null'
let s:makeprg = 'sh -c ''' . s:script . ''' ' . shellescape(s:program) . ' %:S $* \| tr -d ''\r'''
execute 'CompilerSet makeprg=' . escape(s:makeprg, ' \|"')

" The file checked, then an entry for each diagnostic: its place and its
" level, in English or in Japanese, and its text, with the second line of
" a text of two; one with no place for a message that concerns none. The
" path before the place is passed over (shortest first: the text after it
" may hold a colon); the line under a diagnostic, its hint and the listing
" end an entry; they, and every other line, are none.
let s:errorformat = [
      \ '%Pqoblist checks %f',
      \ '%W%.%\{-}:%l:%c: warning: %m',
      \ '%E%.%\{-}:%l:%c: error: %m',
      \ '%W%.%\{-}:%l:%c: 警告: %m',
      \ '%E%.%\{-}:%l:%c: エラー: %m',
      \ '%Eqoblist: %m',
      \ '%-Z%\s%#%\d%\+ | %.%#',
      \ '%-Z%\s%#%\d%\+ : [pos:%.%#',
      \ '%-Z%\s%#= %.%#',
      \ '%C%m',
      \ '%-G%.%#',
      \ ]
execute 'CompilerSet errorformat=' . escape(join(s:errorformat, ','), ' \|"')

" After :make (or :lmake) with this compiler: the lines that are no entry
" leave the list, so that entries count from 1, and each column, which
" qoblist counts in bytes of the file as it is on disk, becomes the byte
" of the same character in the buffer, which Vim may hold in another
" encoding (a Shift_JIS file read with ++enc=cp932, say).
function! s:diskbytes(text, encoding) abort
  let converted = iconv(a:text, &encoding, a:encoding)
  return converted ==# '' && a:text !=# '' ? len(a:text) : len(converted)
endfunction

" The buffer's byte column of the character at disk byte COLUMN of line
" LNUM of buffer BUFNR.
function! s:buffercolumn(bufnr, lnum, column) abort
  let encoding = getbufvar(a:bufnr, '&fileencoding')
  let line = get(getbufline(a:bufnr, a:lnum), 0, '')
  if encoding ==# '' || encoding ==# &encoding || line ==# ''
    return a:column
  endif
  " The bytes on disk before the character: its byte order mark first.
  let before = 0
  if a:lnum == 1 && getbufvar(a:bufnr, '&bomb')
    let before = s:diskbytes("\ufeff", encoding)
  endif
  let column = 1
  for char in split(line, '\zs')
    if before >= a:column - 1
      break
    endif
    let before += s:diskbytes(char, encoding)
    let column += len(char)
  endfor
  return column
endfunction

function! s:afterqoblist(location) abort
  if &makeprg !=# s:makeprg
    return
  endif
  let entries = filter(a:location ? getloclist(0) : getqflist(), 'v:val.valid')
  for entry in entries
    if entry.bufnr > 0 && entry.col > 0
      call bufload(entry.bufnr)
      let entry.col = s:buffercolumn(entry.bufnr, entry.lnum, entry.col)
    endif
  endfor
  if a:location
    call setloclist(0, entries, 'r')
  else
    call setqflist(entries, 'r')
  endif
endfunction

augroup qoblist_compiler
  autocmd!
  autocmd QuickFixCmdPost make call s:afterqoblist(0)
  autocmd QuickFixCmdPost lmake call s:afterqoblist(1)
augroup END

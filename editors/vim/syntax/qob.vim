" QOB event files: each event a line of fields, '^' name '%' digits.
" Marked as they are typed, by the rules qoblist reads them by:
"   - an error where the file is rejected: a line that does not start with
"     '^', '%' or its end; each byte in a value that is no digit (blanks
"     and TABs at a line's end among them, and a CR alone); the first
"     character of a file that has a byte order mark on disk, or is UTF-16
"     or UTF-32 there (some of these in a match of the window's, below);
"   - a warning on each name that is no key (its value is dropped and the
"     load goes on): on its bytes, on the '^' of an empty name, and on a
"     '%' that opens a line and takes such a name again; and on what in
"     such a name is outside ASCII, a blank or invisible: a look-alike of
"     a key, a zero-width space, a TAB.
" A name that a '^' starts again before its '%' stores nothing and is
" shown as a comment; one that the file ends in is a warning, as qoblist
" says on a screen.
"
" A language server that gives qoblist's own marks sets b:qob_marks to 0
" and then 'syntax' again (let &l:syntax = 'qob'): the file is then
" coloured, and the errors and warnings are the server's.
if exists('b:current_syntax')
  finish
endif
let s:marks = get(b:, 'qob_marks', get(g:, 'qob_marks', 1))

" A name runs on over line ends, and a line that starts with '%' takes the
" name before it: a line is read from the file's start.
syntax sync fromstart

" How a line end of the file stands in the buffer. qoblist reads LF and
" CR LF as line ends, and a CR alone as a byte of its line.
"   unix: Vim keeps the CR of a CR LF (a file of mixed line ends): a CR
"     before a line end is one, but for the last one of a file that does
"     not end in a line end;
"   dos: Vim dropped the CR of every CR LF: a CR left is a byte;
"   mac: each line end is a CR, a byte: the file is one line to qoblist.
let s:never = '\%$.'
" The pattern of a CR that belongs to a line end, of a line end, and of
" the start of a line of the file, in the current buffer.
function! s:lineends() abort
  if &fileformat ==# 'unix'
    let eolcr = &endofline ? '\r\n\@=' : '\%(\r\%$\)\@!\r\n\@='
    return [eolcr, '\%(' . eolcr . '\)\=\n', '^\%(' . eolcr . '\)\@!']
  elseif &fileformat ==# 'dos'
    return [s:never, '\n', '^']
  endif
  return [s:never, s:never, '\%^']
endfunction
let [s:eolcr, s:eol, s:bol] = s:lineends()

" The groups that carry the verdict, or with b:qob_marks 0 plain ones.
let s:undefined = s:marks ? 'qobUndefined' : 'qobName'

" A line that cannot start as it does, where no name runs on from the line
" before it.
if s:marks
  execute 'syntax match qobBadStart /' . s:bol . '[^%^]/'
endif

" A name, from its '^' up to the '%' that ends it, over line ends too:
" a key, which may be followed by a NUL and anything (qoblist compares a
" name up to its first NUL), or any other, whose bytes are a warning; a
" name that is empty (its '^' is the warning), or that a '^' or the file's
" end cuts off before its '%'. Of those that start at one '^', the last
" defined that matches is taken.
execute 'syntax match ' . s:undefined . ' /\^\_[^%^]*%\@=/ contains=qobCaret,qobStrange'
      \ . ' nextgroup=qobDropped'
execute 'syntax match ' . (s:marks ? 'qobEmpty' : 'qobCaret') . ' /\^\%(' . s:eol . '\)*%\@=/'
      \ . ' nextgroup=qobDropped'
execute 'syntax match qobKey /\^\%(' . s:eol . '\)*[IKVLWMT]\%(' . s:eol . '\)*\%(\%x00\_[^%^]*\)\=%\@=/'
      \ . ' contains=qobCaret nextgroup=qobStored'
syntax match qobCutOff /\^\_[^%^]*\%(\^\|\%$\)\@=/ contains=qobCaret
" One that the file's end cuts off has no value, which qoblist warns of on
" a screen: on its bytes, or on the '^' of an empty one.
execute 'syntax match ' . s:undefined . ' /\^\_[^%^]\+\%$/ contains=qobCaret,qobStrange'
execute 'syntax match ' . (s:marks ? 'qobEmpty' : 'qobCaret') . ' /\^\%(' . s:eol . '\)*\%$/'
syntax match qobCaret /\^/ contained
if s:marks
  execute 'syntax match qobStrange /\%(' . s:eolcr . '\)\@!\%([^!-~]\|'
        \ . (s:eol ==# s:never ? '\n' : s:never) . '\)/ contained'
endif

" A value, from its '%' up to the '^' after it or the line's end: digits,
" a '%' that starts it again, and anything else an error. A line that
" starts with '%' after it (past empty lines) sets the same field again;
" where that name is no key, that '%' is a warning, and so is a '%'
" before any name. Each kind of value is followed by its own kind; in a
" file of mixed line ends, past empty lines that are a CR LF too.
let s:valueend = s:eol ==# s:never ? ' end=/\ze\^/' : ' end=/\ze\^/ end=/$/ oneline'
let s:contents = ' contains=qobDigits,qobRestart' . (s:marks ? ',qobBadByte' : '')
let s:again = s:eol ==# s:never ? '' : ' skipnl skipempty'
let s:gaps = &fileformat ==# 'unix'
let s:reused = s:marks ? 'qobReused' : 'qobPercent'
for [s:group, s:start, s:percent, s:next] in [
      \ ['qobStored', '%', 'qobPercent', 'qobStoredAgain'],
      \ ['qobStoredAgain', '^%', 'qobPercent', 'qobStoredAgain'],
      \ ['qobDropped', '%', 'qobPercent', 'qobDroppedAgain'],
      \ ['qobDroppedAgain', s:bol . '%', s:reused, 'qobDroppedAgain'],
      \ ['qobNoName', s:bol . '%', s:reused, 'qobDroppedAgain']]
  let s:nexts = s:next . (s:gaps ? ',' . s:next . 'Gap' : '')
  execute 'syntax region ' . s:group . ' matchgroup=' . s:percent . ' start=/' . s:start . '/'
        \ . s:valueend . s:contents . ' nextgroup=' . s:nexts . s:again
        \ . (s:group ==# 'qobNoName' ? '' : ' contained')
  if s:gaps && s:group =~# 'Again$'
    execute 'syntax match ' . s:group . 'Gap /^' . s:eolcr . '/ contained'
          \ . ' nextgroup=' . s:nexts . ' skipnl skipempty'
  endif
endfor
syntax match qobDigits /[0-9]\+/ contained
syntax match qobRestart /%/ contained
if s:marks
  execute 'syntax match qobBadByte /\%(' . s:eolcr . '\)\@![^0-9%^]'
        \ . (s:eol ==# s:never ? '\|\n' : '') . '/ contained'
endif

" What the window marks over the syntax's, in a match of its own: a CR
" inside a line, which Vim draws as ^M in the colour of SpecialKey over
" any mark of syntax; a line end in a file of CR line ends, past which
" syntax marks nothing; and the first character of a file that has a byte
" order mark on disk, or is UTF-16 or UTF-32 there, which qoblist rejects
" at its first byte, which Vim does not show (written again, the file has
" neither: see the ftplugin). A CR is marked where it is a byte outside a
" name of its line, in a file that holds a CR when it is read or written.
function! s:windowmarks() abort
  if !get(b:, 'qob_marks', get(g:, 'qob_marks', 1))
    return ''
  endif
  let marks = []
  if search('\r', 'nw')
    call add(marks, '\%(\^[^%^]*\)\@<!\%(' . s:lineends()[0] . '\)\@!\r')
  endif
  if &fileformat ==# 'mac'
    call add(marks, '\%(\^[^%^]*\)\@<!\n')
  endif
  if &bomb || &fileencoding =~? '^\%(utf-\=16\|utf-\=32\|ucs-\=2\|ucs-\=4\)'
    call add(marks, '\%^\_.')
  endif
  return join(marks, '\|')
endfunction
let b:qob_windowmarks = s:windowmarks()

function! s:showmarks() abort
  let want = &l:syntax ==# 'qob' ? get(b:, 'qob_windowmarks', '') : ''
  if get(w:, 'qob_windowmarks', '') !=# want
    silent! call matchdelete(w:qob_match)
    unlet! w:qob_match w:qob_windowmarks
  endif
  if want !=# '' && !exists('w:qob_match')
    let w:qob_windowmarks = want
    let w:qob_match = matchadd('qobBadByte', want)
  endif
endfunction
augroup qob_windowmarks
  autocmd!
  autocmd BufWinEnter,WinEnter,Syntax * call s:showmarks()
augroup END
augroup qob_written
  autocmd! * <buffer>
  autocmd BufWritePost <buffer> let b:qob_windowmarks = s:windowmarks() | call s:showmarks()
augroup END
call s:showmarks()

highlight default link qobCaret Delimiter
highlight default link qobPercent Delimiter
highlight default link qobRestart Delimiter
highlight default link qobKey Identifier
highlight default link qobName Identifier
highlight default link qobCutOff Comment
highlight default link qobDigits Number
highlight default link qobUndefined Todo
highlight default link qobEmpty qobUndefined
highlight default link qobReused qobUndefined
highlight default link qobStrange SpellCap
highlight default link qobBadStart Error
highlight default link qobBadByte Error

let b:current_syntax = 'qob'

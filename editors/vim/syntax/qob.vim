" QOB event files: each event a line of fields, '^' name '%' digits.
" Marked as they are typed, by the rules qoblist reads them by:
"   - an error where the file is rejected: a line that does not start with
"     '^', '%' or its end, and each byte in a value that is no digit
"     (blanks and TABs at a line's end among them);
"   - a warning on a name that is no key (its value is dropped and the
"     load goes on), and on what in a name is outside ASCII, a blank or
"     invisible: a look-alike of a key, a zero-width space, a TAB.
if exists('b:current_syntax')
  finish
endif

" A name runs on over line ends, so a line is read from the file's start.
syntax sync fromstart

" qoblist reads CR LF as a line end. Vim drops the CRs of a file whose
" every line ends so; in one whose line ends are mixed it keeps them, and
" a CR that ends a line there is a line end, not a byte of the line. (In a
" file read with the CRs dropped, a CR left at a line's end stood before
" another CR: a byte of the line.)
let s:crkept = &fileformat ==# 'unix'
let s:lineend = s:crkept ? '\%(\r$\)\@!' : ''

" A line that cannot start as it does, where no name runs on from the line
" before it.
execute 'syntax match qobBadStart /^' . s:lineend . '[^%^]/'

" A name, from its '^' up to the '%' that ends it or the '^' that starts it
" again, over line ends too; a key alone is no warning.
syntax region qobName matchgroup=qobCaret start=/\^/ end=/\ze[%^]/
      \ contains=qobKey,qobStrange
syntax match qobKey /\^\@1<=[IKVLWMT]%\@=/ contained
execute 'syntax match qobStrange /' . s:lineend . '[^!-~]/ contained'

" A value, from its '%' up to the '%' or '^' after it, or the line's end:
" digits, and anything else an error.
syntax region qobValue matchgroup=qobPercent start=/%/ end=/\ze[%^]/ end=/$/
      \ contains=qobDigits,qobLineEnd oneline
syntax match qobDigits /[0-9]\+/ contained
if s:crkept
  syntax match qobLineEnd /\r$/ contained
endif

highlight default link qobCaret Delimiter
highlight default link qobPercent Delimiter
highlight default link qobKey Identifier
highlight default link qobName WarningMsg
highlight default link qobStrange Todo
highlight default link qobDigits Number
highlight default link qobValue Error
highlight default link qobBadStart Error

let b:current_syntax = 'qob'

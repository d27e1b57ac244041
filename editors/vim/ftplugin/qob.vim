" A QOB event file: checked by qoblist (:make), and never given a byte
" order mark, which qoblist rejects.
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

compiler qoblist
setlocal nobomb

let b:undo_ftplugin = 'setlocal bomb< makeprg< errorformat<'

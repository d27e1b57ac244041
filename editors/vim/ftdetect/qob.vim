" QOB event files, which qoblist lists, whatever the case of their ending.
autocmd BufRead,BufNewFile *.qob,*.QOB setfiletype qob

" QOB event files, which qoblist lists.
autocmd BufRead,BufNewFile *.qob setfiletype qob

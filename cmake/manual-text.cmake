# Renders the manual page as plain text for readers with no man: UTF-8,
# no emphasis, every line ending in CR LF.
#   cmake -DGROFF=groff -DIN=qoblist.1 -DOUT=qoblist.txt -P manual-text.cmake
execute_process(COMMAND ${GROFF} -man -Tutf8 -Kutf8 -P-cbou ${IN}
                OUTPUT_VARIABLE text RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "groff could not render ${IN}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")

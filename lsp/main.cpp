// qob-lsp: a language server for QOB event files, speaking the Language
// Server Protocol over standard input and output. It reports what
// qoblist's own reader reports, as qoblist shows it on a terminal.
#include "server.h"
#include "system.h"

int main()
{
    systemstart();
    serversystem system = {systemreadfile, systempath};
    return serve({stdinread, nullptr}, {stdoutwrite, nullptr}, system);
}

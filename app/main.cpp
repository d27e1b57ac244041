// qoblist FILE: loads an event file and lists its events. The system's
// entry point differs by platform (main_posix.cpp, main_win32.cpp); both
// end here.
#include "main.h"

#include "../diagnostics/outlet.h"
#include "../eventlist/qobfile.h"
#include "../stream/textout.h"
#include "listing.h"

int qoblistmain(int argc, char **argv)
{
    int listed = 0;
    if (argc < 2) {
        handon(newdiagnostic(diagkind::usage, nullptr));
    } else if (loadfile(argv[1])) {
        printevents();
        reportsummary();
        listed = 1;
    }
    if (!textflush(&textstdout)) {
        // Standard output is what failed, so this one goes to the error
        // stream.
        handon(newdiagnostic(diagkind::stdoutfailed, nullptr));
        textflush(&textstderr);
        return -1;
    }
    return listed ? 0 : -1;
}

// qoblist FILE: loads an event file and lists its events. The system's
// entry point differs by platform (main_posix.cpp, main_win32.cpp); both
// end here.
#include "main.h"

#include "../eventlist/qobfile.h"
#include "../textio/textout.h"
#include "listing.h"

int qoblistmain(int argc, char **argv)
{
    int listed = 0;
    if (argc < 2) {
        // "使い方: qoblist <QOBファイル>\n"
        textprintf(&textstdout, "\216g\202\242\225\373: qoblist <QOB\203t\203@\203C\203\213>\n");
    } else if (loadfile(argv[1])) {
        printevents();
        listed = 1;
    }
    if (!textflush(&textstdout)) {
        // Standard output is what failed, so this one goes to the error
        // stream. "標準出力に書き込めませんでした。\n"
        textprintf(&textstderr, "\225W\217\200\217o\227\315\202\311\217\221\202\253\215\236\202"
                                "\337\202\334\202\271\202\361\202\305\202\265\202\275\201B\n");
        textflush(&textstderr);
        return -1;
    }
    return listed ? 0 : -1;
}

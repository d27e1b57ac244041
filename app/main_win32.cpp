// Windows hands the arguments over as UTF-16. Taking them as the narrow
// code page's bytes would let the system swap a character the code page
// lacks for a look-alike ("a¥b" becomes "a\b"), and so open a file the
// user never named. They are taken wide and passed on in a byte form that
// keeps every UTF-16 unit (see rawio_win32.h).
#include "../stream/rawio_win32.h"
#include "main.h"

int wmain(int argc, wchar_t **wargv)
{
    char **argv = rawargs(&argc, wargv);
    return qoblistmain(argc, argv);
}

// What only the Windows side needs: the command line, taken as UTF-16.
#ifndef QOBLIST_TEXTIO_RAWIO_WIN32_H
#define QOBLIST_TEXTIO_RAWIO_WIN32_H

// Turns the UTF-16 arguments into byte strings for the rest of the
// program: each UTF-16 unit in the form of UTF-8 (WTF-8), so that a file
// name that is not valid UTF-16 still round-trips. rawopen opens such a
// string by the very name the system gave; rawshowpath turns it into the
// ANSI code page for messages. The strings live until the program ends;
// *argc is set to how many there are.
char **rawargs(int *argc, wchar_t **wargv);

#endif

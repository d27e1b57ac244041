// What each platform's file (screen_posix.cpp, screen_win32.cpp) answers
// for screen.cpp.
#ifndef QOBLIST_SCREEN_PLATFORM_H
#define QOBLIST_SCREEN_PLATFORM_H

#include "screen.h"

#include <cstddef>

// Asks the system what the standard stream out is shown on, and makes out
// write in the form that asks for.
screen screenask(textout *out);

// One turn of showing bytes from the file, or a path, on the screen sc:
// as escapebytes, whose contract they keep (room, stopping only between
// characters). Each platform's file also defines showunit (screen.h).
size_t bytesturn(screen sc, const unsigned char *s, size_t n, char *out, size_t room, size_t *made);
size_t pathturn(screen sc, const unsigned char *s, size_t n, char *out, size_t room, size_t *made);

// The bytes a path stands for on sc, before they are shown: the path
// itself where arguments are bytes. On Windows a file or a pipe gets the
// path in the ANSI code page.
const char *pathform(const char *path, screen sc);

#endif

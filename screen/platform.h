// What each platform's file (screen_posix.cpp, screen_win32.cpp) answers
// for screen.cpp. sc is never screen::none in the show functions.
#ifndef QOBLIST_SCREEN_PLATFORM_H
#define QOBLIST_SCREEN_PLATFORM_H

#include "screen.h"

#include <cstddef>

// Asks the system what fd is shown on.
screen screenask(int fd);

// One turn of showing bytes from the file, or a path, on sc: as
// escapebytes, whose contract they keep (room, stopping only between
// characters).
size_t showfilebytes(screen sc, const unsigned char *s, size_t n, char *out, size_t room,
                     size_t *made);
size_t showpathbytes(screen sc, const unsigned char *s, size_t n, char *out, size_t room,
                     size_t *made);

// The bytes of a path on sc before they are shown: the path itself where
// arguments are bytes. On Windows a pipe or a file gets the path in the
// ANSI code page.
const char *pathbytes(const char *path, screen sc);

#endif

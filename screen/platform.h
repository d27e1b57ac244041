// What each platform's file (screen_posix.cpp, screen_win32.cpp) answers
// for screen.cpp.
#ifndef QOBLIST_SCREEN_PLATFORM_H
#define QOBLIST_SCREEN_PLATFORM_H

#include "screen.h"

#include <cstddef>

// Asks the system where what is written to the descriptor fd of a
// standard stream comes out.
outlet outletask(int fd);

// Bytes from the file, or of a path, as the screen dest shows them: a piece
// at a time, as escapebytes, whose contract they keep (room, stopping only
// between characters). Each platform's file also defines showunit
// (screen.h).
size_t escapefilebytes(outlet dest, const unsigned char *s, size_t n, char *out, size_t room,
                       size_t *made);
size_t escapepathbytes(outlet dest, const unsigned char *s, size_t n, char *out, size_t room,
                       size_t *made);

// The bytes a path stands for on dest, before they are shown: the path
// itself where arguments are bytes. On Windows a file or a pipe gets the
// path in the ANSI code page.
const char *pathform(const char *path, outlet dest);

#endif

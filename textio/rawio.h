// The few byte-level file operations the text streams need. Each platform
// has its own file (rawio_posix.cpp, rawio_win32.cpp). The bytes of a file
// pass through as they are; only what is shown on a screen may change form
// (rawstartscreen), and only these files know what a screen is.
#ifndef QOBLIST_TEXTIO_RAWIO_H
#define QOBLIST_TEXTIO_RAWIO_H

#include "textescape.h"

#include <cstddef>

// Descriptors of the standard streams.
constexpr int rawstdout = 1;
constexpr int rawstderr = 2;

// Opens the file a command-line argument names, for reading; returns a
// descriptor, or -1.
int rawopen(const char *path);

// Finds what fd writes to, once per stream, at its first message: a file
// or a pipe (screen::none), a terminal whose locale reads UTF-8 or a
// Windows console (screen::utf8), or another terminal (screen::bytes). On
// Windows a console is from then on written through the console in
// UTF-16: rawwrite takes UTF-8 for it.
screen rawstartscreen(int fd);

// The bytes to show in a message for a path given on the command line.
// Where arguments are bytes, the path itself. On Windows, for a console
// the path as given (WTF-8); otherwise the path in the ANSI code page,
// with '?' for each UTF-16 unit the code page lacks.
const char *rawshowpath(const char *path, screen sc);

// textescape for bytes read from the file, shown on screen sc: where a
// terminal takes the bytes themselves, textescape itself; on a Windows
// console, UTF-8 for the characters that the console's code page makes of
// them, each byte of a control or of what the code page cannot read
// escaped. Stops only between two characters, as textescape does.
size_t rawscreenbytes(screen sc, const unsigned char *s, size_t n, char *out, size_t room,
                      size_t *made);

// Reads up to n bytes; returns the count, 0 at the end of the file, -1 on
// an error. An interrupted read is retried.
long rawread(int fd, void *buf, size_t n);

// Writes all n bytes; returns 1, or 0 when they could not all be written.
int rawwrite(int fd, const void *buf, size_t n);

void rawclose(int fd);

#endif

// The few byte-level file operations the text streams need. Each platform
// has its own file (rawio_posix.cpp, rawio_win32.cpp). The bytes of a file
// pass through as they are; only what is shown on a screen may change form
// (rawutf8screen), and only these files know what a screen is.
#ifndef QOBLIST_TEXTIO_RAWIO_H
#define QOBLIST_TEXTIO_RAWIO_H

#include <cstddef>

// Descriptors of the standard streams.
constexpr int rawstdout = 1;
constexpr int rawstderr = 2;

// Opens the file a command-line argument names, for reading; returns a
// descriptor, or -1.
int rawopen(const char *path);

// Whether fd is a screen on which the program's own texts should be shown
// as UTF-8 rather than as the Shift_JIS bytes that files and pipes get: a
// terminal whose locale reads UTF-8, or on Windows a console, whose writes
// from then on go through the console in UTF-16 (rawwrite takes UTF-8 for
// it). Asked once per stream, at its first message.
int rawutf8screen(int fd);

// The bytes to show in a message for a path given on the command line.
// Where arguments are bytes, the path itself. On Windows, for a screen the
// path as given; otherwise the path in the ANSI code page, with '?' for
// each character the code page lacks.
const char *rawshowpath(const char *path, int utf8screen);

// File bytes are shown at most this many at a time.
constexpr size_t rawscreenchunk = 256;

// The bytes to show on a UTF-8 screen for n (up to rawscreenchunk) bytes
// read from the file: where a terminal shows bytes as they are, s itself;
// on a Windows console, UTF-8 for the characters that the console's code
// page makes of them, as the console would show the bytes themselves.
// *shown is set to how many bytes the result has.
const char *rawscreenbytes(const char *s, size_t n, size_t *shown);

// Reads up to n bytes; returns the count, 0 at the end of the file, -1 on
// an error. An interrupted read is retried.
long rawread(int fd, void *buf, size_t n);

// Writes all n bytes; returns 1, or 0 when they could not all be written.
int rawwrite(int fd, const void *buf, size_t n);

void rawclose(int fd);

#endif

// The few byte-level file operations the text streams need. Each platform
// has its own file (rawio_posix.cpp, rawio_win32.cpp); nothing here
// converts the bytes of a file: every one is passed through as it is.
#ifndef QOBLIST_TEXTIO_RAWIO_H
#define QOBLIST_TEXTIO_RAWIO_H

#include <cstddef>

// Descriptors of the standard streams.
constexpr int rawstdout = 1;
constexpr int rawstderr = 2;

// Opens the file a command-line argument names, for reading; returns a
// descriptor, or -1.
int rawopen(const char *path);

// The bytes to show for such a path in a message: the path itself where
// arguments are bytes; on Windows the path in the ANSI code page, with
// '?' for each character the code page lacks.
const char *rawshowpath(const char *path);

// Reads up to n bytes; returns the count, 0 at the end of the file, -1 on
// an error. An interrupted read is retried.
long rawread(int fd, void *buf, size_t n);

// Writes all n bytes; returns 1, or 0 when they could not all be written.
int rawwrite(int fd, const void *buf, size_t n);

void rawclose(int fd);

#endif

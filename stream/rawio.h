// The few byte-level operations the text streams need, one file for each
// platform (rawio_posix.cpp, rawio_win32.cpp). Bytes pass through as they
// are.
#ifndef QOBLIST_STREAM_RAWIO_H
#define QOBLIST_STREAM_RAWIO_H

#include <cstddef>

// Descriptors of the standard streams.
constexpr int rawstdout = 1;
constexpr int rawstderr = 2;

// Opens the file a command-line argument names, for reading; returns a
// descriptor, or -1 with errno set.
int rawopen(const char *path);

// Whether fd is a screen a person reads: a terminal, or on Windows a
// console. It only answers; what a screen is shown is decided in screen/.
int rawisscreen(int fd);

// Reads up to n bytes; returns the count, 0 at the end of the file, -1 on
// an error, with errno set. An interrupted read is retried.
long rawread(int fd, void *buf, size_t n);

// Writes all n bytes; returns 1, or 0 when they could not all be written.
int rawwrite(int fd, const void *buf, size_t n);

void rawclose(int fd);

// Entries of a folder rawsibling looks at, at most.
constexpr int rawsiblingscan = 10000;

// For a path that names no file: the path of a file in the same folder
// whose name differs from the path's last part only in the case of its
// ASCII letters or by a ".txt" ending added or dropped (see
// rawsibling.h), written at out (room bytes, its NUL included); returns 1,
// or 0 when there is none among the folder's first rawsiblingscan
// entries. Of several, the one whose name sorts first by its bytes.
int rawsibling(const char *path, char *out, size_t room);

#endif

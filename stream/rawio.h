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

// The names in a folder, one at a time, for a look-up (one at a time:
// the platform's file keeps a single folder open). The longest name an
// entry can have, in bytes: on Windows 260 UTF-16 units (MAX_PATH) of up
// to three bytes each, more than POSIX's NAME_MAX of 255.
constexpr size_t rawnamemost = 3 * 260;

// The length of the folder part of path: up to and with its last
// separator, or 0 for a name in the current folder.
size_t rawfolderpart(const char *path);

// Opens the folder as the folder part of a path names it ("" the current
// folder); returns 1, or 0 when it cannot be read.
int rawfolderopen(const char *folder);

// The next name in it (NUL-ended, at most rawnamemost bytes), good until
// the next call; nullptr after the last.
const char *rawfoldernext();

// Whether the entry rawfoldernext handed out last is a file rawopen would
// open and read: a regular file, or a link that leads to one, that opens
// for reading. It costs system calls: a look-up asks it of the few names
// that matter, never of every entry. The open it tries does not wait (a
// FIFO of that name) and changes nothing.
int rawfolderfile();

// Closes the folder rawfolderopen opened.
void rawfolderclose();

#endif

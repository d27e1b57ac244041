// Writing to a standard stream as a text stream: every LF goes out as the
// pair CR LF, every other byte (NUL included) unchanged. Output is
// buffered; a failed write is remembered and reported by textflush, and
// whatever is written after it is dropped.
#ifndef QOBLIST_STREAM_TEXTOUT_H
#define QOBLIST_STREAM_TEXTOUT_H

#include <cstddef>

// Bytes held before they are handed to the system. A listing runs as fast
// through 16 KiB as through more, and touches fewer pages.
constexpr size_t textoutsize = 16 * 1024;

struct textout {
    int fd; // -1: a stream in memory, buf alone, never written out
    int failed;
    size_t len;
    char *buf; // textoutsize bytes, handed to rawwrite (see rawio.h)
};

extern textout textstdout;
extern textout textstderr;

void textput(textout *out, const char *s, size_t n);

// Puts n blanks.
void textblanks(textout *out, size_t n);

// Writes out what is buffered; returns 1 when everything ever written to
// out went out, 0 after any failure.
int textflush(textout *out);

// Points out at fd, empty and not failed, dropping what it held: for a
// harness that runs the program's parts more than once.
void textreset(textout *out, int fd);

#endif

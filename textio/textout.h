// Writing to a standard stream as a text stream: every LF goes out as the
// pair CR LF, every other byte (NUL included) unchanged. Output is
// buffered; a failed write is remembered and reported by textflush, and
// whatever is written after it is dropped.
//
// The program's own texts go out as Shift_JIS, except on a screen that
// reads UTF-8 (see rawstartscreen), where they go out as UTF-8 so that a
// person can read them. Bytes from outside the program that a message
// shows are escaped on any screen (see textescape.h), never in a file or
// a pipe. A stream asks what it writes to once, at the first piece of its
// first message; a stream that writes no message never asks, and writes
// every byte as it is either way.
#ifndef QOBLIST_TEXTIO_TEXTOUT_H
#define QOBLIST_TEXTIO_TEXTOUT_H

#include "messages.h"
#include "textescape.h"

#include <cstddef>

// Bytes held before they are handed to the system. A listing runs as fast
// through 16 KiB as through more, and touches fewer pages.
constexpr size_t textoutsize = 16 * 1024;

struct textout {
    int fd;
    int failed;
    int asked;    // whether the first message has asked what fd is
    screen shown; // then what the output is shown on
    size_t len;
    char *buf; // textoutsize bytes
};

extern textout textstdout;
extern textout textstderr;

void textput(textout *out, const char *s, size_t n);

// The pieces of a message: one of the program's fixed texts, bytes read
// from the file (a field name, an offending byte), and a path given on the
// command line, each in the form the stream's screen asks for.
void textmessage(textout *out, message m);
void textfilebytes(textout *out, const char *s, size_t n);
void textpath(textout *out, const char *path);

// Writes out what is buffered; returns 1 when everything ever written to
// out went out, 0 after any failure.
int textflush(textout *out);

#endif

// Writing to a standard stream as a text stream: every LF goes out as the
// pair CR LF, every other byte (NUL included) unchanged. Output is
// buffered; a failed write is remembered and reported by textflush, and
// whatever is written after it is dropped.
#ifndef QOBLIST_TEXTIO_TEXTOUT_H
#define QOBLIST_TEXTIO_TEXTOUT_H

#include <cstddef>

// Bytes held before they are handed to the system. A listing runs as fast
// through 16 KiB as through more, and touches fewer pages.
constexpr size_t textoutsize = 16 * 1024;

struct textout {
    int fd;
    int failed;
    size_t len;
    char *buf; // textoutsize bytes
};

extern textout textstdout;
extern textout textstderr;

void textput(textout *out, const char *s, size_t n);

// Formatted printing with the two conversions the diagnostics use:
//   %s   the bytes of a string up to its first NUL
//   %c   one byte, whatever its value
// Every other byte of the format is written as it is. The compiler checks
// the arguments against the format, as for printf, whose meaning both
// conversions keep.
[[gnu::format(printf, 2, 3)]] void textprintf(textout *out, const char *format, ...);

// Writes out what is buffered; returns 1 when everything ever written to
// out went out, 0 after any failure.
int textflush(textout *out);

#endif

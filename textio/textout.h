// Writing to a standard stream as a text stream: every LF goes out as the
// pair CR LF, every other byte (NUL included) unchanged. Output is
// buffered; a failed write is remembered and reported by textflush, and
// whatever is written after it is dropped.
#ifndef QOBLIST_TEXTIO_TEXTOUT_H
#define QOBLIST_TEXTIO_TEXTOUT_H

#include <cstddef>
#include <cstdint>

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

// Widest field an integer is padded to.
constexpr int textmaxwidth = 32;

// Bytes textint may write at o, past the end it returns too.
constexpr size_t textintroom = textmaxwidth + 16;

// Writes v at o right-aligned in at least width (0 to textmaxwidth)
// characters, as %Nd prints it, and returns the end. There must be
// textintroom bytes of room at o: it writes in fixed-size blocks.
char *textint(char *o, int32_t v, int width);

// Formatted printing with the conversions this program uses:
//   %d, and %Nd with a width N up to textmaxwidth: a 32-bit signed
//        integer, right-aligned in at least N characters
//   %s   the bytes of a string up to its first NUL
//   %c   one byte, whatever its value
//   %%   a percent sign
// The compiler checks the arguments against the format, as for printf,
// whose meaning every conversion here keeps.
[[gnu::format(printf, 2, 3)]] void textprintf(textout *out, const char *format, ...);

// Writes out what is buffered; returns 1 when everything ever written to
// out went out, 0 after any failure.
int textflush(textout *out);

#endif

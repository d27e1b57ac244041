// Integers as printf writes them, made in place in a caller's buffer.
#ifndef QOBLIST_STREAM_TEXTINT_H
#define QOBLIST_STREAM_TEXTINT_H

#include <cstddef>
#include <cstdint>

// Widest field an integer is padded to.
constexpr int textmaxwidth = 32;

// Bytes textint may write at o, past the end it returns too.
constexpr size_t textintroom = textmaxwidth + 16;

// Writes v at o right-aligned in at least width (0 to textmaxwidth)
// characters, as %Nd prints it, and returns the end. There must be
// textintroom bytes of room at o: it writes in fixed-size blocks.
char *textint(char *o, int32_t v, int width);

// Bytes textnumber may write: the digits of the largest 64-bit number.
constexpr size_t textnumberroom = 20;

// Writes v at o in decimal, as %llu prints it, and returns the end.
char *textnumber(char *o, uint64_t v);

#endif

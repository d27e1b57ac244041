// Bytes from outside the program (a field name or an offending byte read
// from the file, a path given on the command line) made fit for a screen.
// A terminal acts on some bytes instead of showing them: an escape sequence
// can set the window's title, write the clipboard, clear or redraw the
// screen; other characters show as nothing, or as what they are not. Such
// bytes, those the screen's character set cannot read, and a backslash,
// are shown as "\x" and two lowercase hex digits, so that "\x" on a screen
// always stands for a byte the person can look up, and the terminal does
// nothing. Files and pipes never come here: they get every byte as it is.
#ifndef QOBLIST_CHARSET_ESCAPE_H
#define QOBLIST_CHARSET_ESCAPE_H

#include "charsets.h"

#include <cstddef>

// The bytes one input byte can become: "\x1b".
constexpr size_t escapedlen = 4;

// The most one character takes when shown: the longest, each of its bytes
// escaped.
constexpr size_t escaperoom = 4 * escapedlen;

// Writes "\x" and the two hex digits of b at o; returns the end.
char *escapebyte(char *o, unsigned char b);

// Writes each of the n bytes at s escaped at o; returns the bytes written.
size_t escapeeach(const unsigned char *s, size_t n, char *o);

// What a screen that reads a set makes of a character of bytes from
// outside that begins with a byte above 0x7F: the bytes it takes, or 0
// where that byte begins no character of the set; and in *columns the
// columns it takes, or -1 where it must not go out as it is (an
// invisible character, a blank that cannot be told from U+0020). One for
// each set a screen can read, with what tells where a character of it can
// begin.
using charreader = size_t (*)(const unsigned char *s, size_t n, int *columns);
size_t utf8shown(const unsigned char *s, size_t n, int *columns);
size_t eucjpshown(const unsigned char *s, size_t n, int *columns);
size_t sjisshown(const unsigned char *s, size_t n, int *columns);
size_t asciishown(const unsigned char *s, size_t n, int *columns);

// Whether a character of the set can only begin at a byte b: no character
// holds b but as its first byte (in UTF-8 no continuation byte, in EUC-JP
// a byte below 0x80, in Shift_JIS a byte below 0x40 or above 0xFC).
// Reading on from such a byte gives the characters that reading from the
// line's start gives.
bool utf8begins(unsigned char b);
bool eucjpbegins(unsigned char b);
bool sjisbegins(unsigned char b);
bool asciibegins(unsigned char b);

// Writes the first character of the n bytes at s (n at least 1) as a
// screen whose set read reads shows it, by the rules below, at o, which
// has room for escaperoom bytes; returns how many bytes it took, and sets
// *made to the bytes written and *width to the columns they take on that
// screen: four for each escaped byte, two for a wide character, none for
// a combining mark.
size_t showchar(charreader read, bool keepbackslash, const unsigned char *s, size_t n, char *o,
                size_t *made, int *width);

// Writes the n bytes at s into out, which has room bytes (at least
// escaperoom), a character at a time as unit(s, n, o, &made, &width)
// writes one (at most escaperoom bytes, as showchar), and returns how many
// of the n bytes it took; *made is set to the bytes written. It stops only
// between two characters, never inside one, so a caller that takes a long
// piece in turns sees each whole.
template <class unitwriter>
size_t showunits(unitwriter unit, const unsigned char *s, size_t n, char *out, size_t room,
                 size_t *made)
{
    char *o = out;
    size_t i = 0;
    while (i < n && static_cast<size_t>(out + room - o) >= escaperoom) {
        size_t k;
        int width;
        i += unit(s + i, n - i, o, &k, &width);
        o += k;
    }
    *made = static_cast<size_t>(o - out);
    return i;
}

// Writes the n bytes at s as a screen whose set read reads shows them, as
// showunits does with showchar: a well-formed character of the set stays
// as it is unless it is invisible (see charsets.h; in EUC-JP and
// Shift_JIS, the full-width blank U+3000 is the one such character); every
// other byte is escaped: a control, each byte of an invisible character,
// each byte that is part of no character of the set (any byte above 0x7F
// for ascii), and a backslash unless keepbackslash (the separator of a
// Windows path).
size_t escapebytes(charreader read, bool keepbackslash, const unsigned char *s, size_t n, char *out,
                   size_t room, size_t *made);

#endif

/*
 * Turns bytes into what a screen can be given. escapebytes passes showunits a lambda around
 * showchar, which judges ASCII itself and asks the charreader only about bytes from 0x80 up. The
 * reader answers with a length and a column count, and a length of 0 or a negative count sends the
 * bytes through escapeeach. No state is kept between calls.
 */
#include "escape.h"

#include "ascii.h"

#include <cstring>

char *escapebyte(char *o, unsigned char b)
{
    *o++ = '\\';
    *o++ = 'x';
    *o++ = hexdigit(b >> 4, false);
    *o++ = hexdigit(b & 0xf, false);
    return o;
}

size_t escapeeach(const unsigned char *s, size_t n, char *o)
{
    char *e = o;
    for (size_t k = 0; k < n; k++)
        e = escapebyte(e, s[k]);
    return static_cast<size_t>(e - o);
}

size_t utf8shown(const unsigned char *s, size_t n, int *columns)
{
    uint32_t cp = 0;
    size_t len = utf8char(s, n, &cp);
    *columns = len > 0 && !invisible(cp) ? charwidth(cp) : -1;
    return len;
}

// The column count means nothing when the length is 0: it may still be 1 or 2, so a caller tests
// the length first.
size_t eucjpshown(const unsigned char *s, size_t n, int *columns)
{
    size_t len = eucjpchar(s, n);
    // U+3000, the full-width blank, cannot be told from two blanks.
    // Half-width katakana (0x8E and a byte) take one column.
    *columns = s[0] == 0xa1 && len > 1 && s[1] == 0xa1 ? -1 : s[0] == 0x8e ? 1 : 2;
    return len;
}

size_t sjisshown(const unsigned char *s, size_t n, int *columns)
{
    size_t len = sjischar(s, n);
    // U+3000, as above; a half-width katakana byte takes one column.
    *columns = s[0] == 0x81 && len > 1 && s[1] == 0x40 ? -1 : len == 2 ? 2 : 1;
    return len;
}

size_t asciishown(const unsigned char *, size_t, int *columns)
{
    *columns = -1;
    return 0;
}

bool utf8begins(unsigned char b)
{
    return b < 0x80 || b >= 0xc0;
}

bool eucjpbegins(unsigned char b)
{
    return b < 0x80;
}

bool sjisbegins(unsigned char b)
{
    // A trail byte may be 0x40 to 0xFC, so even an ASCII letter can be the second half of a pair.
    return b < 0x40 || b > 0xfc;
}

bool asciibegins(unsigned char)
{
    return true;
}

size_t showchar(charreader read, bool keepbackslash, const unsigned char *s, size_t n, char *o,
                size_t *made, int *width)
{
    unsigned char b = s[0];
    size_t len = 1;
    int columns = 1; // shown as it is, else -1
    if (b < 0x80) {
        // A 0x5C inside a Shift_JIS pair is not tested here, since the pair is taken whole from
        // its lead byte.
        if (b < 0x20 || b == 0x7f || (b == '\\' && !keepbackslash))
            columns = -1;
    } else {
        len = read(s, n, &columns);
        if (len == 0) {
            len = 1; // a byte of no character stands alone
            columns = -1;
        }
    }
    // Zero counts as shown, for combining marks. U+200B (E2 80 8B) gets -1 instead and becomes 12
    // bytes, 12 columns wide.
    if (columns >= 0) {
        memcpy(o, s, len);
        *made = len;
        *width = columns;
    } else {
        *made = escapeeach(s, len, o);
        *width = static_cast<int>(*made);
    }
    return len;
}

size_t escapebytes(charreader read, bool keepbackslash, const unsigned char *s, size_t n, char *out,
                   size_t room, size_t *made)
{
    auto unit = [read, keepbackslash](const unsigned char *u, size_t left, char *o, size_t *k,
                                      int *width) {
        return showchar(read, keepbackslash, u, left, o, k, width);
    };
    return showunits(unit, s, n, out, room, made);
}

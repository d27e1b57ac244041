#include "escape.h"

#include <cstring>

char *escapebyte(char *o, unsigned char b)
{
    static const char hex[] = "0123456789abcdef";
    *o++ = '\\';
    *o++ = 'x';
    *o++ = hex[b >> 4];
    *o++ = hex[b & 0xf];
    return o;
}

size_t escapeeach(const unsigned char *s, size_t n, char *o)
{
    char *e = o;
    for (size_t k = 0; k < n; k++)
        e = escapebyte(e, s[k]);
    return static_cast<size_t>(e - o);
}

size_t showchar(charset cs, bool keepbackslash, const unsigned char *s, size_t n, char *o,
                size_t *made, int *width)
{
    unsigned char b = s[0];
    size_t len = 1;
    int columns = 1; // of the character, shown as it is
    bool asis;       // the character goes out as it is, else escaped
    if (b < 0x80) {
        asis = b >= 0x20 && b != 0x7f && (b != '\\' || keepbackslash);
    } else if (cs == charset::utf8) {
        uint32_t cp = 0;
        len = utf8char(s, n, &cp);
        asis = len > 0 && !invisible(cp);
        if (asis)
            columns = charwidth(cp);
    } else if (cs == charset::eucjp) {
        len = eucjpchar(s, n);
        // U+3000, the full-width blank, cannot be told from two blanks.
        asis = len > 0 && !(b == 0xa1 && s[1] == 0xa1);
        // Half-width katakana (0x8E and a byte) take one column.
        columns = len > 1 && b != 0x8e ? 2 : 1;
    } else if (cs == charset::sjis) {
        len = sjischar(s, n);
        asis = len > 0 && !(b == 0x81 && s[1] == 0x40); // U+3000, as above
        columns = len == 2 ? 2 : 1;
    } else {
        asis = false;
    }
    if (len == 0)
        len = 1; // a byte of no character stands alone
    if (asis) {
        memcpy(o, s, len);
        *made = len;
        *width = columns;
    } else {
        *made = escapeeach(s, len, o);
        *width = static_cast<int>(*made);
    }
    return len;
}

size_t escapebytes(charset cs, bool keepbackslash, const unsigned char *s, size_t n, char *out,
                   size_t room, size_t *made)
{
    auto unit = [cs, keepbackslash](const unsigned char *u, size_t left, char *o, size_t *k,
                                    int *width) {
        return showchar(cs, keepbackslash, u, left, o, k, width);
    };
    return showunits(unit, s, n, out, room, made);
}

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

size_t escapebytes(charset cs, bool keepbackslash, const unsigned char *s, size_t n, char *out,
                   size_t room, size_t *made)
{
    char *o = out;
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        size_t len = 1;
        bool asis; // the character goes out as it is, else escaped
        if (b < 0x80) {
            asis = b >= 0x20 && b != 0x7f && (b != '\\' || keepbackslash);
        } else if (cs == charset::utf8) {
            uint32_t cp = 0;
            len = utf8char(s + i, n - i, &cp);
            asis = len > 0 && !invisible(cp);
        } else if (cs == charset::eucjp) {
            len = eucjpchar(s + i, n - i);
            asis = len > 0;
        } else if (cs == charset::sjis) {
            len = sjischar(s + i, n - i);
            asis = len > 0;
        } else {
            asis = false;
        }
        if (len == 0)
            len = 1; // a byte of no character stands alone
        // Room for the character in either form, so that it is never cut.
        if (static_cast<size_t>(out + room - o) < len * escapedbyte)
            break;
        if (asis) {
            memcpy(o, s + i, len);
            o += len;
        } else {
            for (size_t k = 0; k < len; k++)
                o = escapebyte(o, s[i + k]);
        }
        i += len;
    }
    *made = static_cast<size_t>(o - out);
    return i;
}

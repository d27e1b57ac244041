#include "textescape.h"

#include <cstring>

bool textcontrol(uint32_t cp)
{
    if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0))
        return true;
    // ALM, LRM and RLM, the embeddings and overrides, the isolates: each
    // can show the bytes after it in another order than they stand.
    return cp == 0x061c || cp == 0x200e || cp == 0x200f || (cp >= 0x202a && cp <= 0x202e) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

char *textescapebyte(char *o, unsigned char b)
{
    static const char hex[] = "0123456789abcdef";
    *o++ = '\\';
    *o++ = 'x';
    *o++ = hex[b >> 4];
    *o++ = hex[b & 0xf];
    return o;
}

// The length of the well-formed UTF-8 character at s (of n bytes), with
// its code point in *cp; 0 when s starts none. The second byte's range
// shuts out the overlong forms, the surrogates and what lies past
// U+10FFFF, as the table of well-formed sequences of Unicode does.
static size_t utf8char(const unsigned char *s, size_t n, uint32_t *cp)
{
    unsigned char b = s[0];
    if (b < 0x80) {
        *cp = b;
        return 1;
    }
    size_t len;
    uint32_t c;
    unsigned char low = 0x80, high = 0xbf;
    if (b >= 0xc2 && b <= 0xdf) {
        len = 2, c = b & 0x1fu;
    } else if (b >= 0xe0 && b <= 0xef) {
        len = 3, c = b & 0x0fu;
        if (b == 0xe0)
            low = 0xa0; // below: overlong
        if (b == 0xed)
            high = 0x9f; // above: a surrogate
    } else if (b >= 0xf0 && b <= 0xf4) {
        len = 4, c = b & 0x07u;
        if (b == 0xf0)
            low = 0x90; // below: overlong
        if (b == 0xf4)
            high = 0x8f; // above: past U+10FFFF
    } else {
        return 0;
    }
    if (n < len || s[1] < low || s[1] > high)
        return 0;
    for (size_t i = 1; i < len; i++) {
        if ((s[i] & 0xc0) != 0x80)
            return 0;
        c = c << 6 | (s[i] & 0x3fu);
    }
    *cp = c;
    return len;
}

size_t textescape(screen sc, const unsigned char *s, size_t n, char *out, size_t room, size_t *made)
{
    char *o = out;
    size_t i = 0;
    while (i < n) {
        size_t len = 1;
        bool shown;
        if (sc == screen::utf8) {
            uint32_t cp = 0;
            len = utf8char(s + i, n - i, &cp);
            shown = len > 0 && !textcontrol(cp);
            if (len == 0)
                len = 1; // a byte of no character stands alone
        } else {
            shown = sc == screen::none || (s[i] >= 0x20 && s[i] != 0x7f);
        }
        // Room for the character in either form, so that it is never cut.
        if (static_cast<size_t>(out + room - o) < len * textescapedbyte)
            break;
        if (shown) {
            memcpy(o, s + i, len);
            o += len;
        } else {
            for (size_t k = 0; k < len; k++)
                o = textescapebyte(o, s[i + k]);
        }
        i += len;
    }
    *made = static_cast<size_t>(o - out);
    return i;
}

#include "charsets.h"

size_t utf8char(const unsigned char *s, size_t n, uint32_t *cp)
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

// Whether bit i of a table's row is set.
static bool bit(const unsigned char *row, unsigned i)
{
    return (row[i / 8] >> (i % 8) & 1) != 0;
}

// EUC-JP: ASCII; 0x8E and a half-width katakana byte; 0x8F and a JIS X
// 0212 pair; or a JIS X 0208 pair. Every byte of a pair is 0xA1-0xFE.
size_t eucjpchar(const unsigned char *s, size_t n)
{
    unsigned char b = s[0];
    if (b < 0x80)
        return 1;
    if (n < 2 || s[1] < 0xa1 || s[1] > 0xfe)
        return 0;
    if (b == 0x8e)
        return s[1] <= 0xdf ? 2 : 0;
    if (b == 0x8f)
        return n >= 3 && s[2] >= 0xa1 && s[2] <= 0xfe && bit(euctriples[s[1] - 0xa1], s[2] - 0xa1u)
                   ? 3
                   : 0;
    if (b >= 0xa1 && b <= 0xfe && bit(eucpairs[b - 0xa1], s[1] - 0xa1u))
        return 2;
    return 0;
}

// Shift_JIS: ASCII; a half-width katakana byte 0xA1-0xDF; or a lead byte
// 0x81-0x9F or 0xE0-0xFC and a trail byte 0x40-0xFC.
size_t sjischar(const unsigned char *s, size_t n)
{
    unsigned char b = s[0];
    if (b < 0x80 || (b >= 0xa1 && b <= 0xdf))
        return 1;
    unsigned lead;
    if (b >= 0x81 && b <= 0x9f)
        lead = b - 0x81u;
    else if (b >= 0xe0 && b <= 0xfc)
        lead = b - 0xe0u + 31;
    else
        return 0;
    if (n < 2 || s[1] < 0x40 || s[1] > 0xfc)
        return 0;
    return bit(sjispairs[lead], s[1] - 0x40u) ? 2 : 0;
}

// Whether cp lies in one of the n ascending ranges at r.
static bool inranges(const unicoderange *r, size_t n, uint32_t cp)
{
    size_t lo = 0, hi = n;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (cp > r[mid].last)
            lo = mid + 1;
        else if (cp < r[mid].first)
            hi = mid;
        else
            return true;
    }
    return false;
}

bool invisible(uint32_t cp)
{
    if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0))
        return true;
    return inranges(invisibleranges, invisiblerangecount, cp);
}

bool spaceseparator(uint32_t cp)
{
    return cp == 0x20 || cp == 0xa0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200a) ||
           cp == 0x202f || cp == 0x205f || cp == 0x3000;
}

int charwidth(uint32_t cp)
{
    if (cp < 0x300)
        return 1;
    if (inranges(wideranges, widerangecount, cp))
        return 2;
    if (inranges(zerowidthranges, zerowidthrangecount, cp))
        return 0;
    return 1;
}

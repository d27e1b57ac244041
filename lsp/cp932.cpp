/*
 * Turns code page 932 bytes into code points by indexing two tables, and code points into bytes by
 * searching a third; it keeps no state of its own.
 */
#include "cp932.h"

#include <algorithm>

// The row of a lead byte, or -1.
static int leadrow(unsigned char b)
{
    if (b >= 0x81 && b <= 0x9f)
        return b - 0x81;
    // The second lead range follows straight on from the first, 0x9F giving row 30 and 0xE0 row
    // 31, so the pair table has no gap.
    if (b >= 0xe0 && b <= 0xfc)
        return b - 0xe0 + (0x9f - 0x81 + 1);
    return -1;
}

size_t cp932char(const unsigned char *s, size_t n, uint32_t *cp)
{
    int row = leadrow(s[0]);
    if (row < 0) {
        uint16_t c = cp932singles[s[0]];
        if (c == 0xffff)
            return 0;
        *cp = c;
        return 1;
    }
    if (n < 2 || s[1] < 0x40 || s[1] > 0xfc)
        return 0;
    uint16_t c = cp932pairs[row * cp932trails + (s[1] - 0x40)];
    if (c == 0)
        return 0;
    *cp = c;
    return 2;
}

size_t cp932put(uint32_t cp, unsigned char out[2])
{
    if (cp < 0x80) {
        out[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    const cp932code *end = cp932encodes + cp932encodecount;
    // The binary search needs cp932encodes in ascending order of code.
    const cp932code *at = std::lower_bound(
        cp932encodes, end, cp, [](const cp932code &c, uint32_t v) { return c.code < v; });
    if (at == end || at->code != cp)
        return 0;
    if (at->bytes < 0x100) {
        out[0] = static_cast<unsigned char>(at->bytes);
        return 1;
    }
    out[0] = static_cast<unsigned char>(at->bytes >> 8);
    out[1] = static_cast<unsigned char>(at->bytes & 0xff);
    return 2;
}

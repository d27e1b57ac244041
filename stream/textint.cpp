#include "textint.h"

#include <array>
#include <cstring>

// "00" to "99": the digits of a number are made two at a time.
static constexpr auto digitpairs = [] {
    std::array<char, 200> pairs{};
    for (size_t i = 0; i < 100; i++) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

char *textint(char *o, int32_t v, int width)
{
    // The number is made from its end backwards, so that it ends 16 bytes
    // into digits and 16 bytes from its start can always be copied.
    char digits[32];
    char *end = digits + 16;
    memset(end, ' ', 16);
    char *d = end;
    // The magnitude in unsigned arithmetic, so that -2^31 has one too.
    uint32_t m = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    while (m >= 100) {
        d -= 2;
        memcpy(d, &digitpairs[2 * (m % 100)], 2);
        m /= 100;
    }
    if (m >= 10) {
        d -= 2;
        memcpy(d, &digitpairs[2 * m], 2);
    } else {
        *--d = static_cast<char>('0' + m);
    }
    if (v < 0)
        *--d = '-';
    int n = static_cast<int>(end - d);
    // The blanks and the number each go out as one fixed-size block, of
    // which the field keeps the first pad or n bytes: fixed sizes are a
    // move or two, where a call for a few bytes costs tens of instructions.
    int pad = width > n ? width - n : 0;
    if (pad <= 16)
        memcpy(o, "                ", 16);
    else
        memset(o, ' ', static_cast<size_t>(pad));
    o += pad;
    memcpy(o, d, 16);
    return o + n;
}

char *textnumber(char *o, uint64_t v)
{
    char digits[textnumberroom];
    char *d = digits + sizeof digits;
    do {
        *--d = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    size_t n = static_cast<size_t>(digits + sizeof digits - d);
    memcpy(o, d, n);
    return o + n;
}

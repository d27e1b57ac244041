// Walking text that is well-formed UTF-8, as JSON strings are once parsed.
#ifndef QOBLSP_UTF8_H
#define QOBLSP_UTF8_H

#include <cstddef>
#include <cstdint>
#include <string>

// The length of the character whose first byte is b.
inline size_t utf8len(unsigned char b)
{
    return b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
}

// The code point of the character at s, len bytes long.
inline uint32_t utf8code(const unsigned char *s, size_t len)
{
    if (len == 1)
        return s[0];
    uint32_t cp = s[0] & (0x7fu >> len);
    for (size_t i = 1; i < len; i++)
        cp = cp << 6 | (s[i] & 0x3fu);
    return cp;
}

// Appends cp as UTF-8.
inline void utf8put(std::string *out, uint32_t cp)
{
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xc0 | cp >> 6));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xe0 | cp >> 12));
        out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3f)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
        out->push_back(static_cast<char>(0xf0 | cp >> 18));
        out->push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3f)));
        out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3f)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
}

// Whether the n bytes at s are well-formed UTF-8 (no overlong form, no
// surrogate, nothing past U+10FFFF); runs of ASCII are passed eight bytes
// at a time.
bool utf8valid(const unsigned char *s, size_t n);

#endif

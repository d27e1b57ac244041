// WTF-8: UTF-8 that may also hold a surrogate on its own, as a Windows
// file name can. The program carries Windows arguments in this form, so
// that every name the system gives round-trips. Written for any 16-bit
// unit type (wchar_t on Windows, char16_t in the tests).
#ifndef QOBLIST_CHARSET_WTF8_H
#define QOBLIST_CHARSET_WTF8_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// Writes the WTF-8 form of the n UTF-16 units at w to out, which has room
// for 3 * n + 1 bytes; returns the bytes written, the NUL not counted. A
// surrogate pair is one character of four bytes; any other unit, a
// surrogate on its own included, takes one to three bytes.
template <class unit> size_t towtf8(const unit *w, size_t n, char *out)
{
    char *o = out;
    for (const unit *end = w + n; w < end; w++) {
        uint32_t u = static_cast<uint16_t>(*w);
        uint32_t next = w + 1 < end ? static_cast<uint16_t>(w[1]) : 0;
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
        } else if (u < 0x800) {
            *o++ = static_cast<char>(0xc0 | u >> 6);
            *o++ = static_cast<char>(0x80 | (u & 0x3f));
        } else if (u >= 0xd800 && u < 0xdc00 && next >= 0xdc00 && next < 0xe000) {
            uint32_t cp = 0x10000 + ((u - 0xd800) << 10) + (next - 0xdc00);
            w++;
            *o++ = static_cast<char>(0xf0 | cp >> 18);
            *o++ = static_cast<char>(0x80 | (cp >> 12 & 0x3f));
            *o++ = static_cast<char>(0x80 | (cp >> 6 & 0x3f));
            *o++ = static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            *o++ = static_cast<char>(0xe0 | u >> 12);
            *o++ = static_cast<char>(0x80 | (u >> 6 & 0x3f));
            *o++ = static_cast<char>(0x80 | (u & 0x3f));
        }
    }
    *o = '\0';
    return static_cast<size_t>(o - out);
}

// Decoding WTF-8 a piece at a time: a character cut in two between pieces
// is finished by the next piece, never shown as U+FFFD.
struct wtf8decoder {
    uint32_t cp;    // the character read so far
    uint32_t least; // the smallest code point a character of its length has
    int more;       // continuation bytes it still needs
    int bad;        // set once any bytes were no WTF-8
};

// Decodes the n bytes at p into UTF-16 units at out, which must have room
// for n + 1 of them, and returns how many it wrote. Bytes that are no
// WTF-8 give U+FFFD and set d->bad. Start d as {}.
template <class unit> size_t wtf8decode(wtf8decoder *d, const unsigned char *p, size_t n, unit *out)
{
    unit *o = out;
    for (size_t i = 0; i < n; i++) {
        unsigned char b = p[i];
        if (d->more > 0) {
            if ((b & 0xc0) == 0x80) {
                d->cp = d->cp << 6 | (b & 0x3fu);
                if (--d->more > 0)
                    continue;
                if (d->cp < d->least || d->cp > 0x10ffff) {
                    d->bad = 1;
                    *o++ = static_cast<unit>(0xfffd);
                } else if (d->cp > 0xffff) {
                    *o++ = static_cast<unit>(0xd800 + ((d->cp - 0x10000) >> 10));
                    *o++ = static_cast<unit>(0xdc00 + ((d->cp - 0x10000) & 0x3ff));
                } else {
                    *o++ = static_cast<unit>(d->cp);
                }
                continue;
            }
            // The character broke off: it is lost, and this byte starts
            // afresh.
            d->more = 0;
            d->bad = 1;
            *o++ = static_cast<unit>(0xfffd);
        }
        if (b < 0x80) {
            *o++ = static_cast<unit>(b);
        } else if (b >= 0xc0 && b < 0xe0) {
            d->cp = b & 0x1fu, d->more = 1, d->least = 0x80;
        } else if (b >= 0xe0 && b < 0xf0) {
            d->cp = b & 0x0fu, d->more = 2, d->least = 0x800;
        } else if (b >= 0xf0 && b < 0xf5) {
            d->cp = b & 0x07u, d->more = 3, d->least = 0x10000;
        } else {
            d->bad = 1;
            *o++ = static_cast<unit>(0xfffd);
        }
    }
    return static_cast<size_t>(o - out);
}

// The UTF-16 units of the WTF-8 string s into out (room units, its NUL
// included); returns 0 when s is no such string or does not fit.
template <class unit> int fromwtf8(const char *s, unit *out, size_t room)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    size_t n = strlen(s);
    size_t units = 0;
    wtf8decoder d = {};
    // A piece at a time, so that the room is checked exactly however many
    // bytes each unit takes.
    constexpr size_t piece = 64;
    while (n > 0) {
        unit part[piece + 1];
        size_t take = n < piece ? n : piece;
        size_t made = wtf8decode(&d, p, take, part);
        if (units + made >= room)
            return 0;
        memcpy(out + units, part, made * sizeof *part);
        units += made;
        p += take;
        n -= take;
    }
    if (units >= room)
        return 0;
    out[units] = 0;
    return !d.bad && d.more == 0;
}

#endif

// Decoding WTF-8 into UTF-16: UTF-8 that may also hold a surrogate on its
// own, as a Windows file name can. Bytes are taken a piece at a time; a
// character cut in two between pieces is finished by the next piece, never
// shown as U+FFFD.
#ifndef QOBLIST_TEXTIO_WTF8_H
#define QOBLIST_TEXTIO_WTF8_H

#include <cstddef>
#include <cstdint>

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

#endif

// What a Windows console shows of bytes from the file: its output code
// page reads them, one byte or, in a double-byte code page, a lead byte
// and the byte after it, as one character. Written apart from the
// system's calls, so that it runs, and is tested, anywhere: a code page is
// any object with
//   bool lead(unsigned char b) const;   // b starts a two-byte character
//   // The one UTF-16 unit that the len bytes at s read as, or -1 when
//   // they read as no character or as more than one.
//   long decode(const unsigned char *s, size_t len) const;
#ifndef QOBLIST_CHARSET_CODEPAGE_H
#define QOBLIST_CHARSET_CODEPAGE_H

#include "charsets.h"
#include "escape.h"
#include "wtf8.h"

#include <cstddef>
#include <cstdint>

// Writes the n bytes at s as the console shows them into out (room bytes,
// at least escaperoom) and returns how many of them it took; *made is set
// to the bytes written. A character the code page reads goes out as its
// UTF-8; every byte of what it cannot read (a lone lead byte, a byte it
// leaves undefined), of an invisible character and of a backslash is
// escaped. A pair the code page cannot read leaves its lead byte alone,
// and the byte after it is looked at afresh. Stops only between two
// characters.
template <class codepage>
size_t showcodepage(const codepage &cp, const unsigned char *s, size_t n, char *out, size_t room,
                    size_t *made)
{
    char *o = out;
    size_t i = 0;
    while (i < n) {
        // Either form takes at most eight bytes: two bytes escaped, or up
        // to three bytes of UTF-8 and towtf8's NUL.
        if (static_cast<size_t>(out + room - o) < 2 * escapedbyte)
            break;
        size_t len = 1;
        long unit = -1;
        if (i + 1 < n && cp.lead(s[i])) {
            unit = cp.decode(s + i, 2);
            len = 2;
        }
        if (unit < 0) {
            unit = cp.decode(s + i, 1);
            len = 1;
        }
        // A surrogate alone would be no character.
        if (unit >= 0 && !invisible(static_cast<uint32_t>(unit)) && unit != '\\' &&
            (unit < 0xd800 || unit > 0xdfff)) {
            char16_t w = static_cast<char16_t>(unit);
            o += towtf8(&w, 1, o);
        } else {
            for (size_t k = 0; k < len; k++)
                o = escapebyte(o, s[i + k]);
        }
        i += len;
    }
    *made = static_cast<size_t>(o - out);
    return i;
}

#endif

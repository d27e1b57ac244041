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

// Writes the first character of the n bytes at s (n at least 1) as the
// console shows it at o (room for escaperoom bytes), and returns how
// many bytes it took; *made is set to the bytes written and *width to the
// columns they take. A character the code page reads goes out as its
// UTF-8; every byte of what it cannot read (a lone lead byte, a byte it
// leaves undefined), of an invisible character and of a backslash is
// escaped. A pair the code page cannot read leaves its lead byte alone,
// and the byte after it is looked at afresh.
template <class codepage>
size_t codepagechar(const codepage &cp, const unsigned char *s, size_t n, char *o, size_t *made,
                    int *width)
{
    size_t len = 1;
    long unit = -1;
    if (n > 1 && cp.lead(s[0])) {
        unit = cp.decode(s, 2);
        len = 2;
    }
    if (unit < 0) {
        unit = cp.decode(s, 1);
        len = 1;
    }
    // A surrogate alone would be no character.
    if (unit >= 0 && !invisible(static_cast<uint32_t>(unit)) && unit != '\\' &&
        (unit < 0xd800 || unit > 0xdfff)) {
        char16_t w = static_cast<char16_t>(unit);
        *made = towtf8(&w, 1, o);
        *width = charwidth(static_cast<uint32_t>(unit));
    } else {
        *made = escapeeach(s, len, o);
        *width = static_cast<int>(*made);
    }
    return len;
}

// Writes the n bytes at s as the console shows them, as showunits does
// with codepagechar.
template <class codepage>
size_t showcodepage(const codepage &cp, const unsigned char *s, size_t n, char *out, size_t room,
                    size_t *made)
{
    auto unit = [&cp](const unsigned char *u, size_t left, char *o, size_t *k, int *width) {
        return codepagechar(cp, u, left, o, k, width);
    };
    return showunits(unit, s, n, out, room, made);
}

#endif

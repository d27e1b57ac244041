// The line under a diagnostic on a screen, as compilers show it:
//       3 | ^I%2x
//         |     ^
// the line number in a gutter of at least five columns, the line as the
// screen shows bytes from the file, and a caret under the spot; cut
// around the spot, "..." where bytes are left out, so that the whole
// fits in excerptcolumns.
#ifndef QOBLIST_DIAGNOSTICS_EXCERPT_H
#define QOBLIST_DIAGNOSTICS_EXCERPT_H

#include "../screen/screen.h"

#include <cstddef>
#include <cstdint>

// Bytes of a line looked at on either side of its spot, at most.
constexpr size_t excerptreach = 256;

// Bytes after the spot a cut needs to see: the reach, and past it three
// more, to tell a CR LF just past it and to read a character that runs
// over it whole.
constexpr size_t excerptneeds = excerptreach + 3;

// The columns an excerpt takes at most, gutter and all.
constexpr int excerptcolumns = 80;

// The part of a line to show: its bytes within excerptreach of the spot
// (without the CR of a CR LF), where the spot is among them, whether the
// line has bytes before or after them that are left out, and whether it
// ends in a line end (LF or CR LF) there, rather than at the input's end.
struct excerpt {
    const unsigned char *bytes;
    size_t n;
    size_t spot;
    bool cutbefore, cutafter;
    bool ended;
};

// Cuts the part of a line to show on dest from the bytes of it held:
// held points at the byte at offset from, and the bytes up to offset to
// are there (the line's end, or the input's, may lie among them, and
// they need go no further than excerptneeds past the spot). The line
// began at offset linestart, at or before from: where it is before from,
// the bytes in between are not held, and nothing before from is shown.
// The spot is at offset spot, at or after from. A cut falls between two
// characters as dest reads them. ex->bytes points into held.
void cutline(const unsigned char *held, uint64_t from, uint64_t to, uint64_t linestart,
             uint64_t spot, outlet dest, excerpt *ex);

// The columns of the gutter for line: its digits, at least five.
size_t excerptgutter(uint64_t line);

// Puts the two lines of ex on out as dest shows them, with line in the
// gutter. The bytes before the spot are read apart from those from it on,
// so that the spot begins a character, shown as showspotunit shows it,
// and a character of no column that begins what is shown is escaped: the
// caret always stands under something, and nothing draws on the gutter.
// The caret counts the columns of what is shown before the spot.
void putexcerpt(textout *out, outlet dest, uint64_t line, const excerpt &ex);

#endif

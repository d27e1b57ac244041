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
#include "../stream/textin.h"

#include <cstddef>
#include <cstdint>

// Bytes of a line looked at on either side of its spot, at most.
constexpr size_t excerptreach = 256;

// The columns an excerpt takes at most, gutter and all.
constexpr int excerptcolumns = 80;

// The part of a line to show: its bytes within excerptreach of the spot
// (without the CR of a CR LF), where the spot is among them, and whether
// the line has bytes before or after them that are left out.
struct excerpt {
    const unsigned char *bytes;
    size_t n;
    size_t spot;
    bool cutbefore, cutafter;
};

// Cuts the part of a line to show on dest from the stream in, whose reader
// stands at offset reached: the line began at offset linestart, and the
// spot is at offset spot. What is shown must not hang on where the reads
// happened to end, so only the texthistory bytes before reached count as
// held: a spot further back shows no line (the result is false), and
// nothing further back is shown; what lies past the block is read ahead.
// A cut falls between two characters as dest reads them. The bytes stay
// good until the next call.
bool cutexcerpt(textin *in, uint64_t reached, uint64_t linestart, uint64_t spot, outlet dest,
                excerpt *ex);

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

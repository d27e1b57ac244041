// The event listing.
#ifndef QOBLIST_APP_LISTING_H
#define QOBLIST_APP_LISTING_H

#include "../eventlist/events.h"
#include "../stream/textint.h"

#include <cstddef>
#include <cstring>
#include <utility>

// Works out the positions again and prints one line per event, 1 to
// eventcount, on standard output.
void printevents();

// The widths of the fields, in fieldkeys's order, as the listing's format
// gives them: "%4d : [pos:%5d] ^I%4d ^K%3d ^V%3d ^L%4d ^W%2d ^M%3d ^T%3d\n".
constexpr int listingwidths[keycount] = {4, 3, 3, 4, 2, 3, 3};

// The longest listing line: the event's number, its position and each
// field, each up to eleven characters, and the text around them (" : [pos:",
// "]", " ^" and the key before each field, the line end).
constexpr size_t listingmost = (keycount + 2) * 11 + 10 + 3 * keycount;

// Room a caller gives listingline: textint writes in fixed-size blocks.
constexpr size_t listingroom = listingmost + textintroom;

// The fields of e, each " ^", its key and its value, made with every key,
// field and width known when compiled.
template <size_t... k>
inline char *listingfields(char *o, const event &e, std::index_sequence<k...>)
{
    ((o[0] = ' ', o[1] = '^', o[2] = fieldkeys[k],
      o = textint(o + 3, e.*keyfields[k], listingwidths[k])),
     ...);
    return o;
}

// Copies a label of the line, its length known when compiled.
template <size_t size> inline char *listinglabel(char *o, const char (&text)[size])
{
    memcpy(o, text, size - 1);
    return o + size - 1;
}

// The line printf would print for event n with the format above, LF
// included, made in place at line (listingroom bytes); returns its end.
// Its position is the one calcpos last worked out. (Here, so that the
// listing and a caller that shows one event's line share it.)
inline char *listingline(char *line, int32_t n)
{
    const event &e = events[n];
    char *o = textint(line, n, 4);
    o = textint(listinglabel(o, " : [pos:"), e.pos, 5);
    *o++ = ']';
    o = listingfields(o, e, std::make_index_sequence<keycount>());
    *o++ = '\n';
    return o;
}

#endif

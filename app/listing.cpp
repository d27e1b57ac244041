#include "listing.h"

#include "../eventlist/events.h"
#include "../stream/textint.h"
#include "../stream/textout.h"

#include <cstring>
#include <utility>

// The widths of the fields, in fieldkeys's order, as the listing's format
// gives them: "%4d : [pos:%5d] ^I%4d ^K%3d ^V%3d ^L%4d ^W%2d ^M%3d ^T%3d\n".
constexpr int widths[keycount] = {4, 3, 3, 4, 2, 3, 3};

// The longest listing line: the event's number, its position and each
// field, each up to eleven characters, and the text around them (" : [pos:",
// "]", " ^" and the key before each field, the line end).
constexpr size_t maxline = (keycount + 2) * 11 + 10 + 3 * keycount;

// The fields of e, each " ^", its key and its value, made with every key,
// field and width known when compiled.
template <size_t... k> static char *putfields(char *o, const event &e, std::index_sequence<k...>)
{
    ((o[0] = ' ', o[1] = '^', o[2] = fieldkeys[k], o = textint(o + 3, e.*keyfields[k], widths[k])),
     ...);
    return o;
}

// Copies a label of the line, its length known when compiled.
template <size_t size> static char *label(char *o, const char (&text)[size])
{
    memcpy(o, text, size - 1);
    return o + size - 1;
}

void printevents()
{
    calcpos();
    for (int32_t n = 1; n <= eventcount; n++) {
        const event &e = events[n];
        // The line printf would print with the format above, made in
        // place and handed to the output whole.
        char line[maxline + textintroom];
        char *o = textint(line, n, 4);
        o = textint(label(o, " : [pos:"), e.pos, 5);
        *o++ = ']';
        o = putfields(o, e, std::make_index_sequence<keycount>());
        *o++ = '\n';
        textput(&textstdout, line, static_cast<size_t>(o - line));
    }
}

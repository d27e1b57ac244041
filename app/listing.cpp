#include "listing.h"

#include "../eventlist/events.h"
#include "../stream/textint.h"
#include "../stream/textout.h"

#include <cstring>

// The longest listing line: nine numbers of up to eleven characters and
// 31 bytes of text around them.
constexpr size_t maxline = 9 * 11 + 31;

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
        // The line printf would print with the format
        // "%4d : [pos:%5d] ^I%4d ^K%3d ^V%3d ^L%4d ^W%2d ^M%3d ^T%3d\n",
        // made in place and handed to the output whole.
        char line[maxline + textintroom];
        char *o = textint(line, n, 4);
        o = textint(label(o, " : [pos:"), e.pos, 5);
        o = textint(label(o, "] ^I"), e.I, 4);
        o = textint(label(o, " ^K"), e.K, 3);
        o = textint(label(o, " ^V"), e.V, 3);
        o = textint(label(o, " ^L"), e.L, 4);
        o = textint(label(o, " ^W"), e.W, 2);
        o = textint(label(o, " ^M"), e.M, 3);
        o = textint(label(o, " ^T"), e.T, 3);
        o = label(o, "\n");
        textput(&textstdout, line, static_cast<size_t>(o - line));
    }
}

#include "listing.h"

#include "../eventlist/events.h"
#include "../textio/textout.h"

void printevents()
{
    calcpos();
    for (int32_t n = 1; n <= eventcount; n++) {
        const event &e = events[n];
        textprintf(&textstdout, "%4d : [pos:%5d] ^I%4d ^K%3d ^V%3d ^L%4d ^W%2d ^M%3d ^T%3d\n", n,
                   e.pos, e.I, e.K, e.V, e.L, e.W, e.M, e.T);
    }
}

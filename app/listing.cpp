#include "listing.h"

#include "../stream/textout.h"

void printevents()
{
    calcpos();
    for (int32_t n = 1; n <= eventcount; n++) {
        // Each line handed to the output whole.
        char line[listingroom];
        char *o = listingline(line, n);
        textput(&textstdout, line, static_cast<size_t>(o - line));
    }
}

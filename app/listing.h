// The event listing.
#ifndef QOBLIST_APP_LISTING_H
#define QOBLIST_APP_LISTING_H

// Works out the positions again and prints one line per event, 1 to
// eventcount, on standard output.
void printevents();

#endif

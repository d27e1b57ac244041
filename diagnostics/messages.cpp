/*
 * Picks a text by using the message's value as an index into the table for the asked charset, so
 * every table must keep the enum's order.
 */
#include "messages.h"

#include "englishtexts.h"

#include <iterator>

static_assert(std::size(englishtexts) == static_cast<size_t>(message::count) &&
                  std::size(sjistexts) == static_cast<size_t>(message::count),
              "english.txt and messagetexts.h are of other texts: run messagetexts.py again");

const char *messagetext(message m, charset set)
{
    int i = static_cast<int>(m);
    switch (set) {
    case charset::sjis:
        return sjistexts[i];
    case charset::eucjp:
        return eucjptexts[i];
    case charset::utf8:
        return utf8texts[i];
    case charset::ascii:
        // Leaves the switch for the English return below.
        break;
    }
    return englishtexts[i];
}

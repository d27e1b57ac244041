#include "messages.h"

#include "englishtexts.h"
#include "japanesetexts.h"

#include <cstddef>

// The earlier declaration makes this one visible to the rest of the
// program.
constexpr messagetext messages[static_cast<int>(message::count)] = {
    {message::undefined, sjisundefined, eucjpundefined, utf8undefined, englishundefined},
    {message::toomanyevents, sjistoomanyevents, eucjptoomanyevents, utf8toomanyevents,
     englishtoomanyevents},
    {message::badformat, sjisbadformat, eucjpbadformat, utf8badformat, englishbadformat},
    {message::badlinestart, sjisbadlinestart, eucjpbadlinestart, utf8badlinestart,
     englishbadlinestart},
    {message::badvalue, sjisbadvalue, eucjpbadvalue, utf8badvalue, englishbadvalue},
    {message::digitsonly, sjisdigitsonly, eucjpdigitsonly, utf8digitsonly, englishdigitsonly},
    {message::notopened, sjisnotopened, eucjpnotopened, utf8notopened, englishnotopened},
    {message::notread, sjisnotread, eucjpnotread, utf8notread, englishnotread},
    {message::usage, sjisusage, eucjpusage, utf8usage, englishusage},
    {message::stdoutfailed, sjisstdoutfailed, eucjpstdoutfailed, utf8stdoutfailed,
     englishstdoutfailed},
    {message::summary, sjissummary, eucjpsummary, utf8summary, englishsummary},
};

// The entries stand in the order of their names, so that a name finds its
// own text.
static_assert([] {
    for (size_t i = 0; i < static_cast<size_t>(message::count); i++) {
        if (messages[i].id != static_cast<message>(i))
            return false;
    }
    return true;
}());

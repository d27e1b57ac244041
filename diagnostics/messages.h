// The program's own fixed texts, each held in three forms: Shift_JIS,
// what pipes and files get (and a Shift_JIS terminal); EUC-JP, for a
// terminal that reads it; and UTF-8, for every other screen. A diagnostic
// that shows a name, a byte or a path is made of these texts with the
// inserted piece between two of them (see diagnostic.cpp).
#ifndef QOBLIST_DIAGNOSTICS_MESSAGES_H
#define QOBLIST_DIAGNOSTICS_MESSAGES_H

enum class message {
    undefinedtail, // after a field name
    toomanyevents,
    badformat,
    badlinestart,
    badvaluehead, // before an offending byte
    badvaluetail, // after it
    digitsonly,
    filehead,      // before a path
    notopenedtail, // after it
    notreadtail,   // after it
    usage,
    stdoutfailed,
    summaryhead, // before the count of undefined names
    summarytail, // after it
    count
};

struct messagetext {
    message id;
    const char *sjis;
    const char *eucjp;
    const char *utf8;
};

// Indexed by message.
extern const messagetext messages[static_cast<int>(message::count)];

#endif

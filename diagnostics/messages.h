// The program's own fixed texts, each held in four forms: Shift_JIS, what
// pipes and files get (and a Shift_JIS terminal); EUC-JP, for a terminal
// that reads it; UTF-8, for a UTF-8 terminal and a console; and English,
// in ASCII, for a terminal whose character set holds no Japanese. A diagnostic
// that shows a name, a byte or a path is made of these texts with the
// inserted piece between two of them (see diagnostic.cpp).
#ifndef QOBLIST_DIAGNOSTICS_MESSAGES_H
#define QOBLIST_DIAGNOSTICS_MESSAGES_H

enum class message {
    undefinedhead, // before a field name
    undefinedtail, // after it
    toomanyevents,
    badformat,
    badlinestart,
    badvaluehead, // before an offending byte
    badvaluetail, // after it
    digitsonly,
    notopenedhead, // before a path
    notopenedtail, // after it
    notreadhead, // before a path
    notreadtail, // after it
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
    const char *english; // ASCII, for a screen that cannot show Japanese
};

// Indexed by message.
extern const messagetext messages[static_cast<int>(message::count)];

#endif

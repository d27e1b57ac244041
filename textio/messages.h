// The program's own fixed texts. Each is held twice: as the Shift_JIS
// bytes that pipes and files get, and as UTF-8 for a screen that reads it
// (see textout.h). A message that shows a name, a byte or a path is
// written in pieces, the inserted bytes between two of these texts.
#ifndef QOBLIST_TEXTIO_MESSAGES_H
#define QOBLIST_TEXTIO_MESSAGES_H

enum class message {
    undefinedfield,
    toomanyevents,
    badformat,
    badlinestart,
    badvalue,
    badvaluetail,
    digitsonly,
    qobfile,
    notopened,
    notread,
    usage,
    stdoutfailed,
    count
};

struct messagetext {
    message id;
    const char *sjis;
    const char *utf8;
};

// Indexed by message.
extern const messagetext messages[static_cast<int>(message::count)];

#endif

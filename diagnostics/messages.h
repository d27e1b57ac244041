// The program's own fixed texts, each held in four forms: Shift_JIS, what
// pipes and files get (and a Shift_JIS terminal); EUC-JP, for a terminal
// that reads it; UTF-8, for a UTF-8 terminal and a console; and English,
// in ASCII, for a terminal whose character set holds no Japanese. A text
// that shows a name, a byte, a path or a number holds, where each goes,
// the byte 1 for its first piece, 2 for its second (see english.txt); no
// text ends its line.
#ifndef QOBLIST_DIAGNOSTICS_MESSAGES_H
#define QOBLIST_DIAGNOSTICS_MESSAGES_H

enum class message {
    undefined, // {X}: a field name
    toomanyevents,
    badformat,
    badlinestart,
    badvalue, // {C}: a byte
    digitsonly,
    notopened, // {FILE}: a path
    notread,   // {FILE}
    usage,
    stdoutfailed,
    summary, // {N}: how many
    count
};

// The bytes below it stand for pieces.
constexpr unsigned char messagepieces = 9;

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

// The program's own fixed texts, each held in four forms: Shift_JIS, what
// pipes and files get (and a Shift_JIS terminal); EUC-JP, for a terminal
// that reads it; UTF-8, for a UTF-8 terminal and a console that shows
// Japanese; and English, in ASCII, for a screen that cannot show
// Japanese. Their names (enum class message) and their Japanese forms come
// from messagetexts.h, made from english.txt and japanese.txt. A text that
// shows a name, a byte, a path or a number holds, where each goes, the
// byte 1 for its first piece, 2 for its second (see english.txt); no text
// ends its line, nor in a blank.
#ifndef QOBLIST_DIAGNOSTICS_MESSAGES_H
#define QOBLIST_DIAGNOSTICS_MESSAGES_H

#include "../charset/charsets.h"
#include "messagetexts.h"

// The bytes below it stand for pieces.
constexpr unsigned char messagepieces = 9;

// Text m in the form that a screen that reads set reads: English for a set
// that holds no Japanese; Shift_JIS is also what pipes and files get.
const char *messagetext(message m, charset set);

#endif

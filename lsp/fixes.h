// Quick fixes: the change a hint says to make, where the hint is sure of
// it (a key in the wrong case, a full-width or look-alike form of a key
// or a digit, blanks and invisible characters around a name, blanks
// before '^'). Each is worked out again from the document's line and the
// reader's verdict on it, so that it holds for the text as it is now.
#ifndef QOBLSP_FIXES_H
#define QOBLSP_FIXES_H

#include "encoding.h"
#include "verdict.h"

#include <cstddef>
#include <string>

// Text from offset from to offset to, replaced by text.
struct textedit {
    size_t from, to;
    std::string text;
};

// The fix for f, a diagnostic of the reader on text encoded as e, as a
// screen of lang shows it (its hints read bytes as that screen does), whose
// spot is the character at text offset at; false where there is none.
// The line it leaves is one the reader accepts where f was.
bool quickfix(const std::string &text, fileencoding e, language lang, const finding &f, size_t at,
              textedit *edit);

#endif

// The hints: on a screen, one line under a diagnostic that says what to
// change where a person cannot see the cause (a look-alike of a key, a
// blank at a line's end, a byte order mark, ...), in the screen's
// language; only where the program is sure of it. Pipes and files get
// none.
#ifndef QOBLIST_DIAGNOSTICS_HINT_H
#define QOBLIST_DIAGNOSTICS_HINT_H

#include "../screen/screen.h"
#include "../stream/textout.h"
#include "diagnostic.h"

#include <cstddef>
#include <cstdint>

// What a hint for diagnostic d can look at: the piece it shows (the name,
// the offending byte, the path), the line shown under it (nullptr where
// none is), the offset in the file of its spot, and why a file could not
// be opened or read (errno's value).
struct hintcase {
    diagnostic d;
    const char *piece;
    size_t n;
    const excerpt *line;
    uint64_t spot;
    int error;
};

// Puts the hint for c on out, as dest shows it, when there is one: the
// gutter's blanks, " = ", "hint: " in dest's language, and the hint.
void puthint(textout *out, outlet dest, size_t gutter, const hintcase &c);

#endif

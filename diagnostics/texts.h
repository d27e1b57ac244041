// Which of the program's texts each kind of diagnostic says, for both
// ways standard output's outlet writes it (fixed.cpp, onscreen.cpp).
#ifndef QOBLIST_DIAGNOSTICS_TEXTS_H
#define QOBLIST_DIAGNOSTICS_TEXTS_H

#include "diagnostic.h"
#include "say.h"

// No text.
constexpr message notext = message::count;

struct diagtexts {
    // The fixed texts, a line each: second may be notext, and first where
    // a file or a pipe is told nothing.
    message first, second;
    message onscreen; // what a screen says in first's place, or notext
    piecekind piece;  // what first shows of the diagnostic (text: nothing)
};

// Indexed by diagkind.
extern const diagtexts texts[];

// The pieces first names: the name, the byte or the path, and the system's
// reason; two, of which a text uses as many as it names.
void diagpieces(const diagnostic &d, piece out[2]);

#endif

// A diagnostic as a value: what a reader found and where, with all that an
// outlet shows of it. The reader fills one and hands it on (handon); the
// run's outlet (see outlet.h) writes it to standard output, as the fixed
// texts a pipe or a file gets or as what a screen shows (place, level,
// text, the line with a caret, a hint), or keeps it for a caller.
#ifndef QOBLIST_DIAGNOSTICS_DIAGNOSTIC_H
#define QOBLIST_DIAGNOSTICS_DIAGNOSTIC_H

#include "../screen/screen.h"
#include "excerpt.h"
#include "hint.h"

#include <cstddef>
#include <cstdint>

enum class diagkind {
    undefinedfield, // a value under a name that is no key; the piece is the name
    toomanyevents,  // a '^' that would begin a 1,025th event
    badlinestart,   // a byte that cannot start a line
    badvalue,       // a byte in a value that is no digit; the piece is it
    // What a screen alone is told (a file or a pipe gets no text): values
    // the format keeps in no event.
    novalue,      // a name that runs to the input's end with no value; the piece is it
    beforeevent,  // a value under a key before the first event; the piece is the key
    notopened,    // the file cannot be opened
    notread,      // the file opened but cannot be read
    usage,        // no file was named
    stdoutfailed, // standard output cannot be written: on standard error
};

// How much a diagnostic matters: a warning lets the load go on.
enum class level { warning, error };

struct diagnostic {
    diagkind kind;
    // The file as named on the command line (or the name a caller gave
    // bytes in memory): where it points, and what the messages that
    // concern the file name.
    const char *path;
    // Where it points, for the first four kinds: the line, counted from 1
    // (a line ends at LF or CR LF), the column, counting bytes from 1 (the
    // CR of a CR LF is no byte of the line), and the offset in the file of
    // the byte it concerns: for a name its '^', or the '%' that opens the
    // line of a value with no name of its own.
    bool placed;
    uint64_t line, column, spot;
    // The name's bytes, or the offending byte: piecelen of them as the
    // texts show them; for a name, piecekept of them as the reader kept
    // them (past a NUL that ends the name for matching), and whether it
    // had more than it keeps (piececut).
    const char *piece;
    size_t piecelen, piecekept;
    bool piececut;
    // Why the file could not be opened or read: errno's value.
    int error;
    // The line around the spot, where the outlet shows one (shown.bytes
    // nullptr where it has none), cut as the outlet reads it; and the hint
    // (sure.kind hintkind::none where there is none).
    excerpt shown;
    hint sure;
};

// A diagnostic of kind d with nothing filled in yet.
inline diagnostic newdiagnostic(diagkind d, const char *path)
{
    return {d, path, false, 0, 0, 0, nullptr, 0, 0, false, 0, {nullptr, 0, 0, false, false, false},
            {}};
}

level levelof(diagkind d);

// Whether the run's outlet shows the line and the hint of a diagnostic,
// and if so how it reads bytes from the file (dest: the character set,
// where a cut may fall). A file or a pipe shows neither, and a reader
// then holds no line. Asked when a diagnostic is found, not before: a
// listing with no diagnostic asks the system nothing.
bool outletreads(outlet *dest);

// Hands d to the run's outlet. The bytes d points to need last only
// until it returns.
void handon(const diagnostic &d);

#endif

// Every diagnostic the program writes, made in one place: a reader says
// what it found, and where as offsets in the file; report turns that into
// the fixed text a pipe or a file gets, or into what a screen shows: the
// place as PATH:LINE:COLUMN and the level before the text, and after it
// the line the diagnostic points into (see excerpt.h) and, where the
// cause cannot be seen, a hint (see hint.h).
#ifndef QOBLIST_DIAGNOSTICS_DIAGNOSTIC_H
#define QOBLIST_DIAGNOSTICS_DIAGNOSTIC_H

#include "../stream/textin.h"
#include "excerpt.h"

#include <cstddef>
#include <cstdint>

enum class diagnostic {
    undefinedfield, // a name that is no key; the piece is the name
    toomanyevents,  // a '^' that would begin a 1,025th event
    badlinestart,   // a byte that cannot start a line
    badvalue,       // a byte in a value that is no digit; the piece is it
    notopened,      // the file cannot be opened; the piece is its path
    notread,        // the file opened but cannot be read; the piece is its path
    usage,          // no file was named
    stdoutfailed,   // standard output cannot be written: on standard error
};

// Where in the file a diagnostic points, as the reader knows it: the line,
// counted from 1 (a line ends at LF or CR LF), and the offsets in the file
// of that line's first byte and of the spot. The column is worked out from
// them, counting bytes from 1, a CR that belongs to a CR LF not counted.
struct place {
    const char *path; // as given on the command line
    uint64_t line;
    uint64_t linestart;
    uint64_t spot;
    // Where a screen finds the line's bytes: in the stream the reader
    // reads, standing at offset reached (see cutexcerpt) ...
    textin *in;
    uint64_t reached;
    // ... or, from a reader that holds the whole input, cut already.
    const excerpt *cut;
};

// Writes diagnostic d. at is the place in the file it concerns; nullptr
// for those that concern none. piece is the n bytes the diagnostic shows:
// the name, the offending byte, or the path. error is why a file could not
// be opened or read (errno's value).
void report(diagnostic d, const place *at, const char *piece = nullptr, size_t n = 0,
            int error = 0);

// After a listing, on a screen: when the load reported undefined names,
// one line that says how many values were dropped under which names, and
// on which line the first was, since the listing may have pushed them out
// of sight. It names the file, no place: an editor that takes each
// PATH:LINE:COLUMN for an entry does not take it for one more. Pipes and
// files get nothing.
void reportsummary();

// A load begins: no undefined name is reported yet.
void reportstart();

#endif

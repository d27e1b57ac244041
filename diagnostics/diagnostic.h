// Every diagnostic the program writes, made in one place: a caller says
// what it found, and where; report turns that into the fixed text a pipe
// or a file gets, or into the form a screen shows, where a diagnostic
// that concerns a place in the file begins with PATH:LINE:COLUMN.
#ifndef QOBLIST_DIAGNOSTICS_DIAGNOSTIC_H
#define QOBLIST_DIAGNOSTICS_DIAGNOSTIC_H

#include <cstddef>
#include <cstdint>

enum class diagnostic {
    undefinedfield, // a name that is no key; the piece is the name
    toomanyevents,  // a '^' that would begin a 1,025th event
    badlinestart,   // a byte that cannot start a line
    badvalue,       // a byte in a value that is no digit; the piece is it
    notopened,      // the file cannot be opened
    notread,        // the file opened but cannot be read
    usage,          // no file was named
    stdoutfailed,   // standard output cannot be written: on standard error
};

// Bytes of a line an excerpt takes on either side of its spot, at most.
constexpr size_t excerptreach = 256;

// The line a diagnostic points into, as a screen shows it under the text:
// its bytes within excerptreach of the spot (without the CR of a CR LF),
// and whether the line has bytes before or after them that are left out.
struct excerpt {
    const char *bytes;
    size_t n;
    size_t spot; // where in bytes the spot is
    bool cutbefore, cutafter;
};

// A place in the file. LINE counts from 1; a line ends at LF or CR LF.
// COLUMN counts bytes from 1 within the line, a CR that belongs to a CR LF
// not counted. shown is the line there, or nullptr.
struct place {
    const char *path; // as given on the command line
    uint64_t line;
    uint64_t column;
    const excerpt *shown = nullptr;
};

// Whether diagnostics go to a screen, which shows their places and the
// lines they point into: a reader works out an excerpt only then.
int placesshown();

// Writes diagnostic d. at is the place in the file it concerns; nullptr
// for usage and stdoutfailed, which concern no file. notopened and notread
// concern no place in the file: they take at for its path alone. piece is
// the n bytes the diagnostic shows: the name, or the offending byte.
void report(diagnostic d, const place *at, const char *piece = nullptr, size_t n = 0);

// After a listing, on a screen: when the load reported undefined names,
// one line that says how many, at the place of the first, since the
// listing may have pushed them out of sight. Pipes and files get nothing.
void reportsummary();

// Forgets the undefined names reported: a load starts its count afresh.
void reportforget();

#endif

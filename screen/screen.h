// What a standard stream is shown on, and bytes from outside the program
// (a field name or an offending byte read from the file, a path given on
// the command line) put there in the form it asks for. A file or a pipe
// gets every byte as it is. A screen a person reads gets them escaped
// where it would act on them or could not read them (see
// charset/escape.h).
#ifndef QOBLIST_SCREEN_SCREEN_H
#define QOBLIST_SCREEN_SCREEN_H

#include "../charset/charsets.h"
#include "../charset/escape.h"
#include "../stream/textout.h"

#include <cstddef>

// Where a stream goes.
enum class medium {
    fileorpipe, // no person reads it as it is written
    terminal,   // a POSIX terminal
    console,    // a Windows console, written in UTF-16 (screen_win32.cpp)
};

// Where a stream's text comes out, and in what it is read: a file or a
// pipe, or a screen a person reads, and the character set its reader
// reads, in which the program's texts go out and by whose rules bytes from
// outside are shown. A console reads UTF-8 texts (written to it in UTF-16)
// and shows bytes from the file as its code page reads them.
struct outlet {
    medium on;
    charset set;

    bool operator==(const outlet &) const = default;
};

// A file or a pipe: the program's texts in Shift_JIS, every byte as it is.
constexpr outlet fileorpipe = {medium::fileorpipe, charset::sjis};

// A terminal that reads set.
constexpr outlet terminal(charset set)
{
    return {medium::terminal, set};
}

// Whether a person reads dest as it is written.
inline bool isscreen(outlet dest)
{
    return dest.on != medium::fileorpipe;
}

// A character set a screen can read: one row for each (screensets, in the
// order of enum class charset), which says all the program does by it.
struct screenset {
    // The names a locale gives it (see localecharset), each ended by a
    // NUL, the list by an empty one.
    const char *names;
    // The program's texts in it (see diagnostics/messages.h).
    const char *const *texts;
    // How it reads a character of bytes from outside, and what it shows
    // of it (see charset/escape.h); and where one can begin.
    charreader read;
    bool (*begins)(unsigned char b);
};
extern const screenset screensets[];

inline const screenset &setof(charset set)
{
    return screensets[static_cast<int>(set)];
}

// Where a standard stream (textstdout, textstderr) comes out. The system
// is asked once per stream, when a diagnostic first asks, so that a
// listing with no diagnostic asks nothing and is the same on a screen as
// in a pipe.
outlet outletof(const textout *out);

// Sets where a standard stream comes out, as if it had been asked: for a
// harness that runs the program's parts itself. outletforget makes both
// streams ask again.
void outletset(const textout *out, outlet dest);
void outletforget();

// The character set a POSIX terminal reads, by its locale: the first of
// LC_ALL, LC_CTYPE and LANG that is set and not empty names it, as the
// part after a '.' that comes before any '@', up to the '@'
// (language[_territory][.set][@modifier]); compared without case, and
// with every byte that is no letter or digit ignored, as the C library
// does, with the names of screensets. Anything else, or none, is ascii.
// Any of the three may be nullptr.
charset localecharset(const char *lcall, const char *lcctype, const char *lang);

// The set in which a person reads bytes from the file on dest: a
// terminal's own; a console's by its output code page (932: Shift_JIS;
// UTF-8; ascii for another, which the program does not read); ascii for a
// file or a pipe.
charset showreads(outlet dest);

// Puts the n bytes at s, read from the file, on out as dest shows them.
void showbytes(textout *out, outlet dest, const char *s, size_t n);

// Puts a path given on the command line on out as dest shows it.
void showpath(textout *out, outlet dest, const char *path);

// One character of the n bytes at s, read from the file, as the screen
// dest shows it: written at o (escaperoom bytes of room; see
// charset/escape.h), *made set to the bytes written and *width to the
// columns they take. Returns the bytes it took.
size_t showunit(outlet dest, const unsigned char *s, size_t n, char *o, size_t *made, int *width);

// The character at a diagnostic's spot, as showunit shows it, but
// escaped where it is a blank, or takes no column: where the caret
// points, or the message names the byte, a blank would stand unseen among
// the blanks around it, and a combining mark would draw on what stands
// before it and leave the caret under nothing.
size_t showspotunit(outlet dest, const unsigned char *s, size_t n, char *o, size_t *made,
                    int *width);

// Whether a character of the bytes from the file, as dest reads them, can
// only begin at a byte b (see charset/escape.h; in a double-byte code page
// a byte below 0x40).
bool showsync(outlet dest, unsigned char b);

// Puts a field name from the file on out as dest shows it: as showbytes
// does, but the blanks (U+0020) that begin or end it escaped, where they
// would stand unseen beside the blanks around the name. A file or a pipe
// gets it as it is.
void showname(textout *out, outlet dest, const char *s, size_t n);

// Puts the n bytes at s, read from the file at a diagnostic's spot, on out
// as dest shows them: its first character as showspotunit does, the rest as
// showbytes. A file or a pipe gets them as they are.
void showspot(textout *out, outlet dest, const char *s, size_t n);

#endif

// What a standard stream is shown on, and bytes from outside the program
// (a field name or an offending byte read from the file, a path given on
// the command line) put there in the form it asks for. A file or a pipe
// gets every byte as it is. A screen a person reads gets them escaped
// where it would act on them or could not read them (see
// charset/escape.h).
#ifndef QOBLIST_SCREEN_SCREEN_H
#define QOBLIST_SCREEN_SCREEN_H

#include "../charset/charsets.h"
#include "../stream/textout.h"

#include <cstddef>

// Where a stream goes.
enum class medium {
    fileorpipe, // no person reads it as it is written
    terminal,   // a POSIX terminal
    console,    // a Windows console, written in UTF-16 (screen_win32.cpp)
};

// What a stream is shown on: where it goes, and the character set its
// reader reads, in which the program's texts go out and by whose rules
// bytes from outside are shown. A console reads UTF-8 texts (written to it
// in UTF-16) and shows bytes from the file as its code page reads them.
struct screen {
    medium on;
    charset set;

    bool operator==(const screen &) const = default;
};

// A file or a pipe: the program's texts in Shift_JIS, every byte as it is.
constexpr screen fileorpipe = {medium::fileorpipe, charset::sjis};

// A terminal that reads set.
constexpr screen terminal(charset set)
{
    return {medium::terminal, set};
}

inline bool isscreen(screen sc)
{
    return sc.on != medium::fileorpipe;
}

// What a standard stream (textstdout, textstderr) is shown on. The system
// is asked once per stream, at its first diagnostic, so that a listing
// with no diagnostic asks nothing and is the same on a screen as in a
// pipe.
screen screenof(const textout *out);

// Sets what a standard stream is shown on, as if it had been asked: for a
// harness that runs the program's parts itself. screenforget makes both
// streams ask again.
void screenset(const textout *out, screen sc);
void screenforget();

// The character set a POSIX terminal reads, by its locale: the first of
// LC_ALL, LC_CTYPE and LANG that is set and not empty names it, as the
// part after a '.' that comes before any '@', up to the '@'
// (language[_territory][.set][@modifier]); compared without case, and
// with every byte that is no letter or digit ignored, as the C library
// does. UTF-8; EUC-JP (eucJP, ujis, EUC-JP-MS, EUC-JISX0213); Shift_JIS
// (SJIS, Shift_JIS, CP932, PCK, WINDOWS-31J, SHIFT_JISX0213); anything
// else, or none, is ascii. Any of the three may be nullptr.
charset localecharset(const char *lcall, const char *lcctype, const char *lang);

// Puts the n bytes at s, read from the file, on out as sc shows them.
void showbytes(textout *out, screen sc, const char *s, size_t n);

// Puts a path given on the command line on out as sc shows it.
void showpath(textout *out, screen sc, const char *path);

// One character of the n bytes at s, read from the file, as the screen sc
// shows it: written at o (escaperoom bytes of room; see
// charset/escape.h), *made set to the bytes written and *width to the
// columns they take. Returns the bytes it took.
size_t showunit(screen sc, const unsigned char *s, size_t n, char *o, size_t *made, int *width);

// The character at a diagnostic's spot, as showunit shows it, but for a
// blank, which is escaped too: where the caret points, or the message
// names the byte, a blank would stand unseen among the blanks around it.
size_t showspotunit(screen sc, const unsigned char *s, size_t n, char *o, size_t *made, int *width);

// Puts the n bytes at s, read from the file at a diagnostic's spot, on out
// as sc shows them: its first character as showspotunit does, the rest as
// showbytes. A file or a pipe gets them as they are.
void showspot(textout *out, screen sc, const char *s, size_t n);

#endif

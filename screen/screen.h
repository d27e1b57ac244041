// What a stream is shown on, and the pieces of a diagnostic in the form
// that screen asks for. A file or a pipe (screen::none) gets the program's
// contract: the texts as Shift_JIS, every byte from outside as it is. A
// screen a person reads gets the texts in a character set it can show, and
// bytes from outside escaped where it would act on them or could not read
// them (see escape.h).
#ifndef QOBLIST_SCREEN_SCREEN_H
#define QOBLIST_SCREEN_SCREEN_H

#include "../stream/textout.h"
#include "messages.h"

#include <cstddef>

enum class screen {
    none,  // a file or a pipe: Shift_JIS texts, every byte as it is
    utf8,  // a terminal whose locale names UTF-8
    eucjp, // a terminal whose locale names EUC-JP: EUC-JP texts
    sjis,  // a terminal whose locale names Shift_JIS: Shift_JIS texts
    // A terminal whose locale names no set, ASCII, or another set: UTF-8
    // texts, which the terminals people use read, and nothing from
    // outside above 0x7F.
    ascii,
    // A Windows console: UTF-8 texts, written in UTF-16; bytes from the
    // file as its output code page reads them.
    console,
};

// What a standard stream (textstdout, textstderr) is shown on. The system
// is asked once per stream, at its first diagnostic, so that a listing
// with no diagnostic asks nothing and is the same on a screen as in a
// pipe.
screen screenof(const textout *out);

// Sets what a standard stream is shown on, as if it had been asked: for a
// harness that runs the program's parts itself. screenforget makes every
// stream ask again.
void screenset(const textout *out, screen sc);
void screenforget();

// What a POSIX terminal is, by its locale: the first of LC_ALL, LC_CTYPE
// and LANG that is set and not empty names the character set, as the part
// after a '.' that comes before any '@', up to the '@' (language
// [_territory][.set][@modifier]); compared without case, and with every
// byte that is no letter or digit ignored, as the C library does. UTF-8;
// EUC-JP (eucJP, ujis); Shift_JIS (SJIS, CP932, PCK); anything else, or
// none, is ascii. Any of the three may be nullptr.
screen localescreen(const char *lcall, const char *lcctype, const char *lang);

// The pieces of a diagnostic, put on out as sc shows them: one of the
// program's texts, bytes read from the file (a field name, an offending
// byte), and a path given on the command line.
void puttext(textout *out, screen sc, message m);
void putfilebytes(textout *out, screen sc, const char *s, size_t n);
void putpath(textout *out, screen sc, const char *path);

#endif

// The hints: on a screen, one line under a diagnostic that says what to
// change where a person cannot see the cause (a look-alike of a key, a
// blank at a line's end, a byte order mark, ...), in the screen's
// language; only where the program is sure of it. Pipes and files get
// none.
#ifndef QOBLIST_DIAGNOSTICS_HINT_H
#define QOBLIST_DIAGNOSTICS_HINT_H

#include "../screen/screen.h"
#include "../stream/textout.h"

#include <cstddef>
#include <cstdint>

struct diagnostic;

// What a hint says, each kind one text (english.txt's hint... texts, in
// that order).
enum class hintkind : uint8_t {
    none,
    keycase,    // a key in the wrong case: KEY
    wide,       // a full-width form: CHAR, TO
    form,       // another compatibility form or digit: CHAR, CODE, TO
    lookskey,   // a look-alike of a key, for a name: CHAR, CODE, LIKE, KEY
    looks,      // a look-alike of '^', '%' or a digit: CHAR, CODE, TO
    either,     // one of two keys: KEY, OTHER
    after,      // a key, then what does not show: KEY, CODE
    before,     // what does not show, then a key: CODE, KEY
    around,     // what does not show around a key: KEY, COUNT, CODE
    nul,        // a NUL that ends a name
    noname,     // '^' and no name
    nonameline, // a line of '%' with no name before it
    bom,        // a UTF-8 byte order mark
    utf16,      // UTF-16
    utf32,      // UTF-32
    indent,     // blanks before '^'
    nocaret,    // a key and '%' without '^': FIELD, and "..." where its digits are cut
    comment,    // a comment
    trailing,   // blanks at a line's end
    between,    // a blank between fields
    keyletter,  // a key after the digits: KEY
    sign,       // a sign, a separator or a decimal point
    cr,         // CR alone as a line end
    straycr,    // a CR alone in a line that ends in LF
    split,      // the 1,025th event
    sibling,    // a file of a near name: FILE
};

// A hint and the pieces its kind names: CHAR and FIELD are bytes from the
// file (chars, as long as the diagnostic's bytes last), CODE a code point,
// KEY and OTHER a key's letter, LIKE and TO one character, COUNT a number
// (for FIELD, 1 where its digits were cut), FILE a path (good until the
// next hint is found); and the set in which it read the bytes.
struct hint {
    hintkind kind;
    const unsigned char *chars;
    size_t charslen;
    uint32_t code;
    char key, other, to;
    uint64_t count;
    const char *path;
    charset read;
};

// The digits of a value a hint shows, at most; past them, "...".
constexpr size_t hintdigitsshown = 20;

// The hint for d as dest reads bytes from the file (its line cut for
// dest), or one of kind none. The set a name's bytes, or those at the
// spot, are in is not known: they are read in the set of the screen where
// they, and the line they stand in, read as it; else in each set that
// reads them, and where two such readings give different hints, there is
// none. A name cut short gets none.
hint findhint(const diagnostic &d, outlet dest);

// Puts the hint line of h on out, as dest shows it, when there is one: the
// gutter's blanks, " = ", "hint: " in dest's language, and the hint; or
// the hint's text alone (of a hint of a kind other than none).
// The name of a character shown as it is (a form or a look-alike) is left
// out of the line where the line would take more than excerptcolumns with
// it.
void puthint(textout *out, outlet dest, size_t gutter, const hint &h);
void puthinttext(textout *out, outlet dest, const hint &h, bool named = true);

#endif

// The character sets a screen can read, and what is a character in each:
// the rules by which bytes from outside the program are shown whole or
// escaped (see escape.h).
#ifndef QOBLIST_CHARSET_CHARSETS_H
#define QOBLIST_CHARSET_CHARSETS_H

#include <cstddef>
#include <cstdint>

enum class charset {
    utf8,
    eucjp,
    sjis,
    ascii, // a set that is named by no rule here: only ASCII is known
};

// The length of the well-formed character at s (of n bytes) in each set,
// or 0 when s starts none. UTF-8 also gives its code point in *cp; its
// second byte's range shuts out the overlong forms, the surrogates and
// what lies past U+10FFFF. EUC-JP and Shift_JIS take what Python's
// euc_jp, and shift_jis or cp932, decode as one character.
size_t utf8char(const unsigned char *s, size_t n, uint32_t *cp);
size_t eucjpchar(const unsigned char *s, size_t n);
size_t sjischar(const unsigned char *s, size_t n);

// Whether a screen would act on the character cp or hide it rather than
// show it: a C0 control (TAB and CR included), DEL, a C1 control, a
// format character (Unicode's category Cf: the bidirectional controls,
// zero-width characters, the byte order mark, tags, ...), any other code
// point Unicode lets a renderer show as nothing (Default_Ignorable_Code_
// Point: variation selectors, the combining grapheme joiner, the Hangul
// fillers, ...), the line and paragraph separators U+2028 and U+2029, or
// what shows as a blank that cannot be told from U+0020: a space
// separator but U+0020 (U+00A0, U+3000, ...), U+2800 BRAILLE PATTERN
// BLANK; as of the Unicode version unicodetables.cpp was made from.
bool invisible(uint32_t cp);

// Whether cp is a space separator (Unicode's category Zs: U+0020, U+00A0,
// U+3000, ...), as of Unicode 15.0.
bool spaceseparator(uint32_t cp);

// The columns the character cp takes on a UTF-8 terminal: 2 for a wide or
// full-width character, 0 for a combining mark, 1 for the rest, by the
// program's own table of the Unicode version unicodetables.cpp was made
// from. It agrees with glibc 2.36's wcwidth on every code point that
// glibc gives a width; a code point unassigned there takes 1 (2 in the
// blocks kept for wide characters). Invisible characters are never shown
// as themselves, so their width does not matter.
int charwidth(uint32_t cp);

// The tables jistables.cpp holds; see there.
extern const unsigned char sjispairs[60][24];
extern const unsigned char eucpairs[94][12];
extern const unsigned char euctriples[94][12];

// The tables unicodetables.cpp holds: ranges of code points, first to
// last, in ascending order, and how many there are.
struct unicoderange {
    uint32_t first, last;
};
extern const unicoderange invisibleranges[];
extern const size_t invisiblerangecount;
extern const unicoderange wideranges[];
extern const size_t widerangecount;
extern const unicoderange zerowidthranges[];
extern const size_t zerowidthrangecount;

#endif

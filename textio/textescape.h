// Bytes from outside the program (a field name or an offending byte read
// from the file, a path given on the command line) shown on a screen. A
// terminal acts on some bytes instead of showing them: an escape sequence
// can set the window's title, write the clipboard, clear or redraw the
// screen. Such bytes, and those a screen cannot show at all, are shown as
// "\x" and two lowercase hex digits, so that the person sees which byte
// it was and the terminal does nothing. Files and pipes get every byte as
// it is.
#ifndef QOBLIST_TEXTIO_TEXTESCAPE_H
#define QOBLIST_TEXTIO_TEXTESCAPE_H

#include <cstddef>
#include <cstdint>

// What a stream's output is shown on.
enum class screen {
    none,  // a file or a pipe: every byte as it is
    bytes, // a terminal whose character set is not known to be UTF-8
    utf8,  // a screen that reads UTF-8
};

// The bytes one input byte can become: "\x1b".
constexpr size_t textescapedbyte = 4;

// The least room textescape needs to take a character: the longest UTF-8
// character, each of its bytes escaped.
constexpr size_t textescaperoom = 4 * textescapedbyte;

// Whether a screen would act on the character cp rather than show it: a
// C0 control (TAB and CR included), DEL, a C1 control, or one of the
// controls that reorder bidirectional text.
bool textcontrol(uint32_t cp);

// Writes "\x" and the two hex digits of b at o; returns the end.
char *textescapebyte(char *o, unsigned char b);

// Writes the n bytes at s as sc shows them into out, which has room bytes
// (at least textescaperoom), and returns how many of the n bytes it took;
// *made is set to the bytes written.
//   - utf8: a well-formed UTF-8 character that is no control stays as it
//     is; each byte of a control, and each byte that is part of no
//     well-formed character (a lone lead or continuation byte, an overlong
//     form, an encoded surrogate, anything past U+10FFFF) is escaped.
//   - bytes: each C0 control and DEL is escaped; every other byte stays.
//   - none: every byte stays.
// It stops only between two characters, never inside one, so a caller
// that takes a long piece in turns sees each character whole.
size_t textescape(screen sc, const unsigned char *s, size_t n, char *out, size_t room,
                  size_t *made);

#endif

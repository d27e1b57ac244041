// The program's texts put on a stream, with their pieces, in the form the
// outlet reads (see messages.h): what report and the hints write with.
#ifndef QOBLIST_DIAGNOSTICS_SAY_H
#define QOBLIST_DIAGNOSTICS_SAY_H

#include "../screen/screen.h"
#include "../stream/textout.h"
#include "messages.h"

#include <cstddef>
#include <cstdint>

// What a text puts where a piece stands.
enum class piecekind {
    name,      // a field name from the file (showname)
    spot,      // bytes from the file at a diagnostic's spot (showspot)
    bytes,     // other bytes from the file (showbytes)
    path,      // a path from the command line (showpath)
    decimal,   // number
    text,      // the program's own ASCII
    code,      // the character number: "U+0406" and, where n is not 0, its name
    character, // the character whose number is number, in UTF-8
    reason,    // why a file could not be opened or read: number is errno's value
    custom,    // what put writes
};

struct piece {
    piecekind kind;
    const char *s;
    size_t n;
    uint64_t number;
    void (*put)(textout *out, outlet dest);
};

// A piece of bytes, or of a number, of the kind given.
inline piece bytespiece(piecekind kind, const char *s, size_t n)
{
    return {kind, s, n, 0, nullptr};
}
inline piece numberpiece(piecekind kind, uint64_t number)
{
    return {kind, nullptr, 0, number, nullptr};
}

// Puts text m on out as dest reads it, its pieces (as many as it names,
// in the order english.txt names them) put in; and, for sayline, a line
// end after it.
void say(textout *out, outlet dest, message m, const piece *pieces = nullptr);
void sayline(textout *out, outlet dest, message m, const piece *pieces = nullptr);

#endif

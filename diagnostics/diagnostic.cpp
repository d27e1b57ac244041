#include "diagnostic.h"

#include "../screen/screen.h"
#include "../stream/textint.h"
#include "../stream/textout.h"
#include "messages.h"

#include <cstring>

// The undefined names reported in this load, and where the first stood.
static struct {
    uint64_t count;
    place first;
} undefinednames;

// What a text puts where its pieces stand.
struct piece {
    enum {
        name,    // bytes from the file
        spot,    // the offending byte: shown as it is at the spot
        path,    // a path from the command line
        decimal, // a number
    } kind;
    const char *bytes;
    size_t n;
    uint64_t number;
};

static void putpiece(textout *out, outlet dest, const piece &p)
{
    switch (p.kind) {
    case piece::name:
        showbytes(out, dest, p.bytes, p.n);
        break;
    case piece::spot:
        showspot(out, dest, p.bytes, p.n);
        break;
    case piece::path:
        showpath(out, dest, p.bytes);
        break;
    case piece::decimal: {
        char digits[textnumberroom];
        textput(out, digits, static_cast<size_t>(textnumber(digits, p.number) - digits));
        break;
    }
    }
}

// One of the program's texts, in the form the screen's set reads, with its
// pieces put in, and the line ended: a file or a pipe, and a Shift_JIS
// terminal, get Shift_JIS; an EUC-JP terminal EUC-JP; a UTF-8 terminal and
// a console UTF-8. A terminal of any other set gets English in ASCII: such
// a set holds no Japanese, and an 8-bit terminal would take the bytes 0x80
// to 0x9F of UTF-8 for commands.
static void say(textout *out, outlet dest, message m, const piece *pieces = nullptr)
{
    const messagetext &text = messages[static_cast<int>(m)];
    const char *s = dest.set == charset::sjis    ? text.sjis
                    : dest.set == charset::eucjp ? text.eucjp
                    : dest.set == charset::utf8  ? text.utf8
                                                 : text.english;
    for (;;) {
        const char *run = s;
        while (static_cast<unsigned char>(*s) >= messagepieces)
            s++;
        textput(out, run, static_cast<size_t>(s - run));
        if (*s == '\0')
            break;
        putpiece(out, dest, pieces[*s - 1]);
        s++;
    }
    textput(out, "\n", 1);
}

// On a screen, where the diagnostic points: "PATH:LINE:COLUMN: ", so that
// editors and terminals can take the person there. Pipes and files get the
// fixed texts alone.
static void putplace(textout *out, outlet dest, const place &at)
{
    if (!isscreen(dest))
        return;
    showpath(out, dest, at.path);
    char numbers[2 * textnumberroom + 4];
    char *o = numbers;
    *o++ = ':';
    o = textnumber(o, at.line);
    *o++ = ':';
    o = textnumber(o, at.spot - at.linestart + 1);
    *o++ = ':';
    *o++ = ' ';
    textput(out, numbers, static_cast<size_t>(o - numbers));
}

// The line under a diagnostic that has a place, on a screen.
static void putshown(textout *out, outlet dest, const place &at)
{
    if (!isscreen(dest))
        return;
    excerpt ex;
    if (at.cut != nullptr)
        putexcerpt(out, dest, at.line, *at.cut);
    else if (at.in != nullptr && cutexcerpt(at.in, at.reached, at.linestart, at.spot, &ex))
        putexcerpt(out, dest, at.line, ex);
}

void report(diagnostic d, const place *at, const char *bytes, size_t n)
{
    textout *out = d == diagnostic::stdoutfailed ? &textstderr : &textstdout;
    outlet dest = outletof(out);
    switch (d) {
    case diagnostic::undefinedfield: {
        if (undefinednames.count++ == 0) {
            undefinednames.first = *at;
            undefinednames.first.in = nullptr;
            undefinednames.first.cut = nullptr;
        }
        putplace(out, dest, *at);
        piece name = {piece::name, bytes, n, 0};
        say(out, dest, message::undefined, &name);
        putshown(out, dest, *at);
        break;
    }
    case diagnostic::toomanyevents:
        putplace(out, dest, *at);
        say(out, dest, message::toomanyevents);
        putshown(out, dest, *at);
        break;
    case diagnostic::badlinestart:
        putplace(out, dest, *at);
        say(out, dest, message::badformat);
        say(out, dest, message::badlinestart);
        putshown(out, dest, *at);
        break;
    case diagnostic::badvalue: {
        // An empty line first; the place goes on the line with the text.
        textput(out, "\n", 1);
        putplace(out, dest, *at);
        piece byte = {piece::spot, bytes, n, 0};
        say(out, dest, message::badvalue, &byte);
        say(out, dest, message::digitsonly);
        putshown(out, dest, *at);
        break;
    }
    case diagnostic::notopened:
    case diagnostic::notread: {
        piece path = {piece::path, bytes, n, 0};
        say(out, dest, d == diagnostic::notopened ? message::notopened : message::notread, &path);
        break;
    }
    case diagnostic::usage:
        say(out, dest, message::usage);
        break;
    case diagnostic::stdoutfailed:
        say(out, dest, message::stdoutfailed);
        break;
    }
}

void reportsummary()
{
    if (undefinednames.count == 0)
        return;
    outlet dest = outletof(&textstdout);
    if (!isscreen(dest))
        return;
    putplace(&textstdout, dest, undefinednames.first);
    piece count = {piece::decimal, nullptr, 0, undefinednames.count};
    say(&textstdout, dest, message::summary, &count);
}

void reportstart()
{
    undefinednames.count = 0;
}

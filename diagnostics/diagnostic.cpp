#include "diagnostic.h"

#include "../charset/escape.h"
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

// One of the program's texts, in the form the screen's set reads: a file
// or a pipe, and a Shift_JIS terminal, get Shift_JIS; an EUC-JP terminal
// EUC-JP; a UTF-8 terminal and a console UTF-8. A terminal of any other
// set gets English in ASCII: such a set holds no Japanese, and an 8-bit
// terminal would take the bytes 0x80 to 0x9F of UTF-8 for commands.
static void say(textout *out, screen sc, message m)
{
    const messagetext &text = messages[static_cast<int>(m)];
    const char *s = sc.set == charset::sjis    ? text.sjis
                    : sc.set == charset::eucjp ? text.eucjp
                    : sc.set == charset::utf8  ? text.utf8
                                               : text.english;
    textput(out, s, strlen(s));
}

// On a screen, where the diagnostic points: "PATH:LINE:COLUMN: ", so that
// editors and terminals can take the person there. Pipes and files get the
// fixed texts alone.
static void putplace(textout *out, screen sc, const place *at)
{
    if (!isscreen(sc) || at == nullptr)
        return;
    showpath(out, sc, at->path);
    char numbers[2 * textnumberroom + 4];
    char *o = numbers;
    *o++ = ':';
    o = textnumber(o, at->line);
    *o++ = ':';
    o = textnumber(o, at->spot - at->linestart + 1);
    *o++ = ':';
    *o++ = ' ';
    textput(out, numbers, static_cast<size_t>(o - numbers));
}

// The line under a diagnostic that has a place, on a screen.
static void putshown(textout *out, screen sc, const place *at)
{
    if (!isscreen(sc) || at == nullptr)
        return;
    excerpt ex;
    if (at->cut != nullptr)
        putexcerpt(out, sc, at->line, *at->cut);
    else if (at->in != nullptr && cutexcerpt(at->in, at->reached, at->linestart, at->spot, &ex))
        putexcerpt(out, sc, at->line, ex);
}

void report(diagnostic d, const place *at, const char *piece, size_t n)
{
    textout *out = d == diagnostic::stdoutfailed ? &textstderr : &textstdout;
    screen sc = screenof(out);
    switch (d) {
    case diagnostic::undefinedfield:
        if (undefinednames.count++ == 0) {
            undefinednames.first = *at;
            undefinednames.first.in = nullptr;
            undefinednames.first.cut = nullptr;
        }
        putplace(out, sc, at);
        say(out, sc, message::undefinedhead);
        showbytes(out, sc, piece, n);
        say(out, sc, message::undefinedtail);
        putshown(out, sc, at);
        break;
    case diagnostic::toomanyevents:
        putplace(out, sc, at);
        say(out, sc, message::toomanyevents);
        putshown(out, sc, at);
        break;
    case diagnostic::badlinestart:
        putplace(out, sc, at);
        say(out, sc, message::badformat);
        say(out, sc, message::badlinestart);
        putshown(out, sc, at);
        break;
    case diagnostic::badvalue:
        // An empty line first; the place goes on the line with the text.
        textput(out, "\n", 1);
        putplace(out, sc, at);
        say(out, sc, message::badvaluehead);
        // A blank would stand unseen between the blanks around it: on a
        // screen it is escaped too, so that the offending byte shows.
        if (n == 1 && piece[0] == ' ')
            showescaped(out, sc, ' ');
        else
            showbytes(out, sc, piece, n);
        say(out, sc, message::badvaluetail);
        say(out, sc, message::digitsonly);
        putshown(out, sc, at);
        break;
    case diagnostic::notopened:
    case diagnostic::notread:
        say(out, sc, d == diagnostic::notopened ? message::notopenedhead : message::notreadhead);
        showpath(out, sc, piece);
        say(out, sc, d == diagnostic::notopened ? message::notopenedtail : message::notreadtail);
        break;
    case diagnostic::usage:
        say(out, sc, message::usage);
        break;
    case diagnostic::stdoutfailed:
        say(out, sc, message::stdoutfailed);
        break;
    }
}

void reportsummary()
{
    if (undefinednames.count == 0)
        return;
    screen sc = screenof(&textstdout);
    if (!isscreen(sc))
        return;
    putplace(&textstdout, sc, &undefinednames.first);
    say(&textstdout, sc, message::summaryhead);
    char number[textnumberroom];
    textput(&textstdout, number,
            static_cast<size_t>(textnumber(number, undefinednames.count) - number));
    say(&textstdout, sc, message::summarytail);
}

void reportstart()
{
    undefinednames.count = 0;
}

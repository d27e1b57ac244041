#include "diagnostic.h"

#include "../screen/screen.h"
#include "../stream/textout.h"

// A number in decimal, as a place shows it.
static void putnumber(textout *out, uint64_t v)
{
    char digits[20];
    size_t n = 0;
    do {
        digits[sizeof digits - ++n] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    textput(out, digits + sizeof digits - n, n);
}

// On a screen, where the diagnostic points: "PATH:LINE:COLUMN: ", so that
// editors and terminals can take the person there. Pipes and files get the
// fixed texts alone.
static void putplace(textout *out, screen sc, const place *at)
{
    if (sc == screen::none || at == nullptr)
        return;
    putpath(out, sc, at->path);
    textput(out, ":", 1);
    putnumber(out, at->line);
    textput(out, ":", 1);
    putnumber(out, at->column);
    textput(out, ": ", 2);
}

void report(diagnostic d, const place *at, const char *piece, size_t n)
{
    textout *out = d == diagnostic::stdoutfailed ? &textstderr : &textstdout;
    screen sc = screenof(out);
    switch (d) {
    case diagnostic::undefinedfield:
        putplace(out, sc, at);
        putfilebytes(out, sc, piece, n);
        puttext(out, sc, message::undefinedtail);
        break;
    case diagnostic::toomanyevents:
        putplace(out, sc, at);
        puttext(out, sc, message::toomanyevents);
        break;
    case diagnostic::badlinestart:
        putplace(out, sc, at);
        puttext(out, sc, message::badformat);
        puttext(out, sc, message::badlinestart);
        break;
    case diagnostic::badvalue:
        // An empty line first; the place goes on the line with the text.
        textput(out, "\n", 1);
        putplace(out, sc, at);
        puttext(out, sc, message::badvaluehead);
        // A blank would stand unseen between the blanks around it: on a
        // screen it is escaped too, so that the offending byte shows.
        if (sc != screen::none && n == 1 && piece[0] == ' ')
            textput(out, "\\x20", 4);
        else
            putfilebytes(out, sc, piece, n);
        puttext(out, sc, message::badvaluetail);
        puttext(out, sc, message::digitsonly);
        break;
    case diagnostic::notopened:
    case diagnostic::notread:
        puttext(out, sc, message::filehead);
        putpath(out, sc, at->path);
        puttext(out, sc,
                d == diagnostic::notopened ? message::notopenedtail : message::notreadtail);
        break;
    case diagnostic::usage:
        puttext(out, sc, message::usage);
        break;
    case diagnostic::stdoutfailed:
        puttext(out, sc, message::stdoutfailed);
        break;
    }
}

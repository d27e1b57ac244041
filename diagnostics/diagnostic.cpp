#include "diagnostic.h"

#include "../screen/screen.h"
#include "../stream/textint.h"
#include "../stream/textout.h"
#include "messages.h"

#include <cstring>

// One of the program's texts, in the form the screen's set reads: a file
// or a pipe, and a Shift_JIS terminal, get Shift_JIS; an EUC-JP terminal
// EUC-JP; every other screen UTF-8.
static void say(textout *out, screen sc, message m)
{
    const messagetext &text = messages[static_cast<int>(m)];
    const char *s = sc.set == charset::sjis    ? text.sjis
                    : sc.set == charset::eucjp ? text.eucjp
                                               : text.utf8;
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
    o = textnumber(o, at->column);
    *o++ = ':';
    *o++ = ' ';
    textput(out, numbers, static_cast<size_t>(o - numbers));
}

void report(diagnostic d, const place *at, const char *piece, size_t n)
{
    textout *out = d == diagnostic::stdoutfailed ? &textstderr : &textstdout;
    screen sc = screenof(out);
    switch (d) {
    case diagnostic::undefinedfield:
        putplace(out, sc, at);
        showbytes(out, sc, piece, n);
        say(out, sc, message::undefinedtail);
        break;
    case diagnostic::toomanyevents:
        putplace(out, sc, at);
        say(out, sc, message::toomanyevents);
        break;
    case diagnostic::badlinestart:
        putplace(out, sc, at);
        say(out, sc, message::badformat);
        say(out, sc, message::badlinestart);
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
        break;
    case diagnostic::notopened:
    case diagnostic::notread:
        say(out, sc, message::filehead);
        showpath(out, sc, at->path);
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

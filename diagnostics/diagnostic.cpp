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
    o = textnumber(o, at->column);
    *o++ = ':';
    *o++ = ' ';
    textput(out, numbers, static_cast<size_t>(o - numbers));
}

int placesshown()
{
    return isscreen(screenof(&textstdout));
}

// The columns an excerpt may take, gutter and all.
constexpr int excerptcolumns = 80;

// Puts n blanks on out.
static void putblanks(textout *out, size_t n)
{
    static const char blanks[] = "                                ";
    while (n > 0) {
        size_t k = n < sizeof blanks - 1 ? n : sizeof blanks - 1;
        textput(out, blanks, k);
        n -= k;
    }
}

// Under a diagnostic on a screen, the line it points into and a caret
// under the spot, as compilers show them:
//       3 | ^I%2x
//         |     ^
// The line number stands in a gutter of at least five columns; the line is
// shown by the rules that show a name from the file (a blank at the spot
// as \x20), cut around the spot, with "..." where bytes are left out, so
// that the whole fits in 80 columns; the caret counts the columns of what
// is shown before the spot.
static void putexcerpt(textout *out, screen sc, uint64_t line, const excerpt &ex)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(ex.bytes);
    // Each character as the screen shows it: where it starts, its columns.
    constexpr size_t maxunits = 2 * excerptreach + 2;
    size_t starts[maxunits + 1];
    int widths[maxunits];
    char shown[escaperoom];
    size_t made;
    // The character at i as the screen shows it, into shown: the bytes
    // before the spot are shown apart from those from it on, so that the
    // spot begins a character, and a blank there is escaped. Returns the
    // bytes it took.
    auto show = [&](size_t i, int *width) -> size_t {
        if (i == ex.spot && bytes[i] == ' ') {
            made = escapeeach(bytes + i, 1, shown);
            *width = static_cast<int>(made);
            return 1;
        }
        size_t end = i < ex.spot ? ex.spot : ex.n;
        return showunit(sc, bytes + i, end - i, shown, &made, width);
    };
    size_t units = 0, spotunit = 0;
    for (size_t i = 0; i < ex.n; units++) {
        if (i == ex.spot)
            spotunit = units;
        starts[units] = i;
        i += show(i, &widths[units]);
    }
    if (ex.spot >= ex.n)
        spotunit = units;
    starts[units] = ex.n;

    char number[textnumberroom];
    size_t digits = static_cast<size_t>(textnumber(number, line) - number);
    size_t gutter = digits > 5 ? digits : 5;
    int room = excerptcolumns - static_cast<int>(gutter) - 3;
    constexpr int dots = 3;
    int before = 0, after = 0;
    for (size_t u = 0; u < units; u++)
        (u < spotunit ? before : after) += widths[u];
    bool cutbefore = ex.cutbefore, cutafter = ex.cutafter;
    size_t first = 0, last = units;
    int leftneed = before + (cutbefore ? dots : 0), rightneed = after + (cutafter ? dots : 0);
    if (leftneed + rightneed > room) {
        // The spot and what stands just before it always show: each side
        // keeps what it needs up to half the room, the other the rest.
        int leftroom, rightroom;
        if (rightneed <= room / 2) {
            rightroom = after;
            leftroom = room - rightneed - dots;
        } else if (leftneed <= room / 2) {
            leftroom = before;
            rightroom = room - leftneed - dots;
        } else {
            leftroom = room / 2 - dots;
            rightroom = room - room / 2 - dots;
        }
        int used = 0;
        for (first = spotunit; first > 0 && used + widths[first - 1] <= leftroom; first--)
            used += widths[first - 1];
        used = 0;
        for (last = spotunit;
             last < units && (last == spotunit || used + widths[last] <= rightroom); last++)
            used += widths[last];
        cutbefore = cutbefore || first > 0;
        cutafter = cutafter || last < units;
    }

    putblanks(out, gutter - digits);
    textput(out, number, digits);
    textput(out, " | ", 3);
    int caret = 0;
    if (cutbefore) {
        textput(out, "...", dots);
        caret += dots;
    }
    for (size_t u = first; u < last; u++) {
        show(starts[u], &widths[u]);
        textput(out, shown, made);
        if (u < spotunit)
            caret += widths[u];
    }
    if (cutafter)
        textput(out, "...", dots);
    textput(out, "\n", 1);
    putblanks(out, gutter);
    textput(out, " | ", 3);
    putblanks(out, static_cast<size_t>(caret));
    textput(out, "^\n", 2);
}

// The excerpt under a diagnostic that has one, on a screen.
static void putshown(textout *out, screen sc, const place *at)
{
    if (isscreen(sc) && at != nullptr && at->shown != nullptr)
        putexcerpt(out, sc, at->line, *at->shown);
}

void report(diagnostic d, const place *at, const char *piece, size_t n)
{
    textout *out = d == diagnostic::stdoutfailed ? &textstderr : &textstdout;
    screen sc = screenof(out);
    switch (d) {
    case diagnostic::undefinedfield:
        if (undefinednames.count++ == 0) {
            undefinednames.first = *at;
            undefinednames.first.shown = nullptr;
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

void reportforget()
{
    undefinednames.count = 0;
}

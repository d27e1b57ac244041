#include "diagnostic.h"

#include "../screen/screen.h"
#include "../stream/textint.h"
#include "../stream/textout.h"
#include "hint.h"
#include "say.h"

#include <cstring>

// The names the closing line shows, at most.
constexpr int namesshown = 5;

// Slots for the names told apart for the closing line's count; three
// quarters of them are used, and past that the count is a least one.
constexpr size_t namesheld = 8192;

// What the closing line says of this load's undefined names, kept on a
// screen only: how many values were dropped, under which names (the first
// namesshown of them, and how many there were), and the line of the
// first. Names are told apart by a 64-bit hash of their bytes.
static struct {
    uint64_t values;
    uint64_t firstline;
    const char *path;
    uint64_t distinct;
    bool overflow; // namesheld were held, and more may have come
    size_t lengths[namesshown];
    char names[namesshown][256];
    uint64_t hashes[namesheld];
} undefined;

// FNV-1a, never 0, which marks an empty slot.
static uint64_t namehash(const char *s, size_t n)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < n; i++) {
        h ^= static_cast<unsigned char>(s[i]);
        h *= 0x100000001b3ull;
    }
    return h != 0 ? h : 1;
}

// Counts a value dropped under the name s (n bytes) at line.
static void remember(const char *path, uint64_t line, const char *s, size_t n)
{
    if (undefined.values++ == 0) {
        undefined.firstline = line;
        undefined.path = path;
    }
    if (undefined.overflow)
        return;
    uint64_t h = namehash(s, n);
    size_t slot = h % namesheld;
    while (undefined.hashes[slot] != 0) {
        if (undefined.hashes[slot] == h)
            return;
        slot = (slot + 1) % namesheld;
    }
    // Three quarters full: this name, not found, is one more, but a name
    // not found from now on may have been one held.
    if (undefined.distinct == namesheld / 4 * 3) {
        undefined.distinct++;
        undefined.overflow = true;
        return;
    }
    undefined.hashes[slot] = h;
    if (undefined.distinct < namesshown) {
        size_t keep = n < sizeof undefined.names[0] ? n : sizeof undefined.names[0];
        memcpy(undefined.names[undefined.distinct], s, keep);
        undefined.lengths[undefined.distinct] = keep;
    }
    undefined.distinct++;
}

// On a screen, where the diagnostic points and how much it matters:
// "PATH:LINE:COLUMN: " and the level, so that editors and terminals can
// take the person there. Pipes and files get the fixed texts alone.
static void putplace(textout *out, outlet dest, const place &at, message level)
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
    say(out, dest, level);
    textput(out, " ", 1);
}

// On a screen, the program's name before a message that concerns no place
// in the file, as other tools begin theirs.
static void putname(textout *out, outlet dest)
{
    if (isscreen(dest))
        textput(out, "qoblist: ", 9);
}

// What a screen shows after the text of a diagnostic with a place: the
// line it points into and the hint.
static void putafter(textout *out, outlet dest, const place &at, const hintcase &c)
{
    excerpt ex;
    const excerpt *line = at.cut;
    if (line == nullptr && at.in != nullptr &&
        cutexcerpt(at.in, at.reached, at.linestart, at.spot, dest, &ex))
        line = &ex;
    if (line != nullptr)
        putexcerpt(out, dest, at.line, *line);
    hintcase withline = c;
    withline.line = line;
    withline.spot = at.spot;
    puthint(out, dest, excerptgutter(at.line), withline);
}

void report(diagnostic d, const place *at, const char *bytes, size_t n, int error)
{
    textout *out = d == diagnostic::stdoutfailed ? &textstderr : &textstdout;
    outlet dest = outletof(out);
    hintcase c = {d, bytes, n, nullptr, 0, error};
    switch (d) {
    case diagnostic::undefinedfield: {
        putplace(out, dest, *at, message::warning);
        piece name = bytespiece(piecekind::name, bytes, n);
        sayline(out, dest, message::undefined, &name);
        if (isscreen(dest)) {
            remember(at->path, at->line, bytes, n);
            putafter(out, dest, *at, c);
        }
        break;
    }
    case diagnostic::toomanyevents:
        putplace(out, dest, *at, message::error);
        sayline(out, dest, message::toomanyevents);
        if (isscreen(dest))
            putafter(out, dest, *at, c);
        break;
    case diagnostic::badlinestart:
        putplace(out, dest, *at, message::error);
        sayline(out, dest, message::badformat);
        sayline(out, dest, message::badlinestart);
        if (isscreen(dest))
            putafter(out, dest, *at, c);
        break;
    case diagnostic::badvalue: {
        // An empty line first; the place goes on the line with the text.
        textput(out, "\n", 1);
        putplace(out, dest, *at, message::error);
        piece byte = bytespiece(piecekind::spot, bytes, n);
        sayline(out, dest, message::badvalue, &byte);
        sayline(out, dest, message::digitsonly);
        if (isscreen(dest))
            putafter(out, dest, *at, c);
        break;
    }
    case diagnostic::notopened:
    case diagnostic::notread: {
        bool opened = d == diagnostic::notread;
        piece pieces[] = {bytespiece(piecekind::path, bytes, n),
                          numberpiece(piecekind::reason, static_cast<uint64_t>(error))};
        if (!isscreen(dest)) {
            sayline(out, dest, opened ? message::notread : message::notopened, pieces);
            break;
        }
        // A screen gets the system's reason too, in its own language.
        putname(out, dest);
        sayline(out, dest, opened ? message::notreadbecause : message::notopenedbecause, pieces);
        puthint(out, dest, excerptgutter(0), c);
        break;
    }
    case diagnostic::usage:
        putname(out, dest);
        sayline(out, dest, message::usage);
        break;
    case diagnostic::stdoutfailed:
        putname(out, dest);
        sayline(out, dest, message::stdoutfailed);
        break;
    }
}

// The names of the closing line, each shown as a name is: the first
// namesshown, then how many more there were.
static void putnames(textout *out, outlet dest)
{
    uint64_t shown = undefined.distinct < namesshown ? undefined.distinct : namesshown;
    for (uint64_t i = 0; i < shown; i++) {
        piece name = bytespiece(piecekind::name, undefined.names[i], undefined.lengths[i]);
        say(out, dest, i == 0 ? message::namefirst : message::namenext, &name);
    }
    if (undefined.distinct > shown || undefined.overflow) {
        piece more = numberpiece(piecekind::decimal, undefined.distinct - shown);
        say(out, dest, undefined.overflow ? message::namesatleast : message::namesmore, &more);
    }
}

void reportsummary()
{
    if (undefined.values == 0)
        return;
    outlet dest = outletof(&textstdout);
    if (!isscreen(dest))
        return;
    showpath(&textstdout, dest, undefined.path);
    textput(&textstdout, ": ", 2);
    piece pieces[] = {numberpiece(piecekind::decimal, undefined.values),
                      {piecekind::custom, nullptr, 0, 0, putnames},
                      numberpiece(piecekind::decimal, undefined.firstline)};
    message m = undefined.values == 1     ? message::droppedone
                : undefined.distinct == 1 ? message::droppedname
                                          : message::droppednames;
    sayline(&textstdout, dest, m, pieces);
}

void reportstart()
{
    undefined.values = 0;
    if (undefined.distinct > 0 || undefined.overflow)
        memset(undefined.hashes, 0, sizeof undefined.hashes);
    undefined.distinct = 0;
    undefined.overflow = false;
}

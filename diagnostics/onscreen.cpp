#include "../stream/textint.h"
#include "render.h"
#include "texts.h"

#include <cstring>

// The names the closing line shows, at most.
constexpr int namesshown = 5;

// Slots for the names told apart for the closing line's count; three
// quarters of them are used, and past that the count is a least one.
constexpr size_t namesheld = 8192;

// What the closing line says of this run's undefined names: how many
// values were dropped, under which names (the first namesshown of them,
// and how many there were), and the line of the first. Names are told
// apart by a 64-bit hash of their bytes.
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

void closingreset()
{
    undefined.values = 0;
    if (undefined.distinct > 0 || undefined.overflow)
        memset(undefined.hashes, 0, sizeof undefined.hashes);
    undefined.distinct = 0;
    undefined.overflow = false;
}

// Where the diagnostic points and how much it matters: "PATH:LINE:COLUMN: "
// and the level, so that editors and terminals can take the person there.
static void putplace(textout *out, outlet dest, const diagnostic &d)
{
    showpath(out, dest, d.path);
    char numbers[2 * textnumberroom + 4];
    char *o = numbers;
    *o++ = ':';
    o = textnumber(o, d.line);
    *o++ = ':';
    o = textnumber(o, d.column);
    *o++ = ':';
    *o++ = ' ';
    textput(out, numbers, static_cast<size_t>(o - numbers));
    say(out, dest, levelof(d.kind) == level::warning ? message::warning : message::error);
    textput(out, " ", 1);
}

void putscreentext(textout *out, outlet dest, const diagnostic &d)
{
    const diagtexts &t = texts[static_cast<int>(d.kind)];
    piece pieces[2];
    diagpieces(d, pieces);
    // A screen gets the system's reason too, in its own language.
    say(out, dest, t.onscreen != notext ? t.onscreen : t.first, pieces);
    if (t.second != notext) {
        textput(out, "\n", 1);
        say(out, dest, t.second);
    }
}

void putonscreen(textout *out, outlet dest, const diagnostic &d)
{
    // A value's fault comes after an empty line; the place goes on the line
    // with the text.
    if (d.kind == diagkind::badvalue)
        textput(out, "\n", 1);
    // A message that concerns no place in the file starts with the
    // program's name, as other tools begin theirs.
    if (d.placed)
        putplace(out, dest, d);
    else
        textput(out, "qoblist: ", 9);
    putscreentext(out, dest, d);
    textput(out, "\n", 1);
    if (!d.placed) {
        puthint(out, dest, excerptgutter(0), d.sure);
        return;
    }
    if (d.kind == diagkind::undefinedfield)
        remember(d.path, d.line, d.piece, d.piecelen);
    if (d.shown.bytes != nullptr)
        putexcerpt(out, dest, d.line, d.shown);
    puthint(out, dest, excerptgutter(d.line), d.sure);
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

bool closingcounted()
{
    return undefined.values > 0;
}

void putclosingline(textout *out, outlet dest)
{
    showpath(out, dest, undefined.path);
    textput(out, ": ", 2);
    piece pieces[] = {numberpiece(piecekind::decimal, undefined.values),
                      {piecekind::custom, nullptr, 0, 0, putnames},
                      numberpiece(piecekind::decimal, undefined.firstline)};
    message m = undefined.values == 1     ? message::droppedone
                : undefined.distinct == 1 ? message::droppedname
                                          : message::droppednames;
    sayline(out, dest, m, pieces);
}

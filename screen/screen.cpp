/*
 * Puts bytes from outside on a standard stream in the form its outlet asks for: unchanged for a
 * file or a pipe, escaped for a screen. The platform's functions do the escaping, and putoutside
 * feeds them piece by piece. What each stream comes out on is kept in streams after the first
 * question, until outletset replaces it or outletforget drops it.
 */
#include "screen.h"

#include "../charset/escape.h"
#include "platform.h"

#include <cstring>

// The standard streams: whether each has been asked, and what it is shown
// on.
static struct {
    textout *out;
    bool asked;
    outlet dest;
} streams[] = {{&textstdout, false, fileorpipe}, {&textstderr, false, fileorpipe}};

outlet outletof(const textout *out)
{
    // The comparison is the index: textstderr takes entry 1, and any other pointer takes entry 0,
    // standard output's.
    auto &s = streams[out == &textstderr];
    if (!s.asked) {
        s.dest = outletask(s.out->fd);
        s.asked = true;
    }
    return s.dest;
}

void outletset(const textout *out, outlet dest)
{
    auto &s = streams[out == &textstderr];
    s.dest = dest;
    s.asked = true;
}

void outletforget()
{
    for (auto &s : streams)
        s.asked = false;
}

// Puts bytes from outside on out: as they are in a file or a pipe, else a
// turn at a time of the function given, each turn ending between two
// characters.
template <class turnfunction>
static void putoutside(textout *out, outlet dest, const char *s, size_t n, turnfunction turn)
{
    if (!isscreen(dest)) {
        textput(out, s, n);
        return;
    }
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    while (n > 0) {
        char piece[256];
        size_t made;
        // A turn may take fewer bytes than it was offered, since escapes fill the piece sooner;
        // the next one starts at the first byte not taken. The loop ends only if each turn takes
        // at least one.
        size_t took = turn(dest, p, n, piece, sizeof piece, &made);
        textput(out, piece, made);
        p += took;
        n -= took;
    }
}

void showbytes(textout *out, outlet dest, const char *s, size_t n)
{
    putoutside(out, dest, s, n, escapefilebytes);
}

void showpath(textout *out, outlet dest, const char *path)
{
    const char *bytes = pathform(path, dest);
    putoutside(out, dest, bytes, strlen(bytes), escapepathbytes);
}

size_t showspotunit(outlet dest, const unsigned char *s, size_t n, char *o, size_t *made,
                    int *width)
{
    // A blank never reaches showunit, so *made and *width are unset until the branch below fills
    // them. That branch counts one column for each byte of the escape.
    size_t took = s[0] == ' ' ? 1 : showunit(dest, s, n, o, made, width);
    if (s[0] == ' ' || *width == 0) {
        *made = escapeeach(s, took, o);
        *width = static_cast<int>(*made);
    }
    return took;
}

void showname(textout *out, outlet dest, const char *s, size_t n)
{
    if (!isscreen(dest)) {
        textput(out, s, n);
        return;
    }
    // The blanks inside a name stay: " a b " has first 1 and last 4, and shows as \x20a b\x20. In
    // a name of blanks alone first reaches n, so last stays there too and each blank is written
    // once.
    size_t first = 0, last = n;
    while (first < n && s[first] == ' ')
        first++;
    while (last > first && s[last - 1] == ' ')
        last--;
    static const char blank[] = "\\x20";
    for (size_t i = 0; i < first; i++)
        textput(out, blank, escapedlen);
    showbytes(out, dest, s + first, last - first);
    for (size_t i = last; i < n; i++)
        textput(out, blank, escapedlen);
}

void showspot(textout *out, outlet dest, const char *s, size_t n)
{
    // The test for n == 0 also keeps showspotunit from reading s[0] of an empty piece.
    if (!isscreen(dest) || n == 0) {
        textput(out, s, n);
        return;
    }
    char unit[escaperoom];
    size_t made;
    int width;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    size_t took = showspotunit(dest, p, n, unit, &made, &width);
    textput(out, unit, made);
    showbytes(out, dest, s + took, n - took);
}

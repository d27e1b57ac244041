#include "excerpt.h"

#include "../charset/escape.h"
#include "../stream/textint.h"

#include <cstring>

// Where the shown part of a line begins, when it cannot begin at the line's
// start: at the first character that begins at or after offset at, the
// bytes before spot read as dest reads them. Which bytes make a character
// is certain only from a byte where one must begin (showsync) or from the
// line's start: the characters are read from the last such point at or
// before at; where none lies among the bytes held from p (at offset
// from: the line's start, where linestartheld, or the first byte held),
// the part begins at the first such point after at, or at the spot.
static uint64_t firstcharacter(const unsigned char *p, uint64_t from, uint64_t at, uint64_t spot,
                               bool linestartheld, outlet dest)
{
    size_t begin = static_cast<size_t>(at - from), end = static_cast<size_t>(spot - from);
    size_t sure = begin;
    while (sure > 0 && !showsync(dest, p[sure]))
        sure--;
    if (!showsync(dest, p[sure]) && !(sure == 0 && linestartheld)) {
        for (sure = begin; sure < end && !showsync(dest, p[sure]); sure++) {
        }
        return from + sure;
    }
    while (sure < begin) {
        char unit[escaperoom];
        size_t made;
        int width;
        sure += showunit(dest, p + sure, end - sure, unit, &made, &width);
    }
    return from + sure;
}

void cutline(const unsigned char *held, uint64_t from, uint64_t to, uint64_t linestart,
             uint64_t spot, outlet dest, excerpt *ex)
{
    uint64_t begin = spot > excerptreach ? spot - excerptreach : 0;
    if (begin <= from)
        begin = from;
    if (begin > linestart)
        begin = firstcharacter(held, from, begin, spot, from == linestart, dest);
    ex->cutbefore = begin > linestart;
    const unsigned char *window = held + (begin - from);
    size_t n = static_cast<size_t>(to - begin);
    // The line's end: an LF (a CR before it left out) or the end of the
    // input, within reach; else the line runs on and is cut, before the
    // character that runs over the reach.
    size_t s = static_cast<size_t>(spot - begin);
    size_t reach = n < s + excerptreach ? n : s + excerptreach;
    size_t e = s;
    while (e < reach && window[e] != '\n')
        e++;
    ex->cutafter = false;
    ex->ended = e < n;
    if (e < n && window[e] == '\n') {
        if (e > s && window[e - 1] == '\r')
            e--;
    } else if (e < n && !(window[e] == '\r' && e + 1 < n && window[e + 1] == '\n')) {
        ex->ended = false;
        ex->cutafter = true;
        size_t i = s;
        for (;;) {
            char unit[escaperoom];
            size_t made;
            int width;
            size_t took = showunit(dest, window + i, n - i, unit, &made, &width);
            if (i + took > e)
                break;
            i += took;
        }
        e = i;
    }
    ex->bytes = window;
    ex->n = e;
    ex->spot = s;
}

size_t excerptgutter(uint64_t line)
{
    char number[textnumberroom];
    size_t digits = static_cast<size_t>(textnumber(number, line) - number);
    return digits > 5 ? digits : 5;
}

void putexcerpt(textout *out, outlet dest, uint64_t line, const excerpt &ex)
{
    // Each character as the screen shows it, worked out once: its bytes
    // as shown, from shownat[u] to shownat[u + 1], and its columns. Each
    // byte is shown in at most escapedlen bytes.
    constexpr size_t maxunits = 2 * excerptreach + 3;
    static char shown[escapedlen * maxunits + escaperoom];
    size_t shownat[maxunits + 1], byteat[maxunits + 1];
    int width[maxunits];
    size_t units = 0, spotunit = 0, made = 0;
    for (size_t i = 0; i < ex.n; units++) {
        if (i == ex.spot)
            spotunit = units;
        shownat[units] = made;
        byteat[units] = i;
        size_t took, k;
        if (i == ex.spot) {
            took = showspotunit(dest, ex.bytes + i, ex.n - i, shown + made, &k, &width[units]);
        } else {
            took = showunit(dest, ex.bytes + i, (i < ex.spot ? ex.spot : ex.n) - i, shown + made,
                            &k, &width[units]);
            // A character of no column that begins what is shown would
            // draw on the gutter, or on the "...".
            if (i == 0 && width[units] == 0) {
                k = escapeeach(ex.bytes, took, shown + made);
                width[units] = static_cast<int>(k);
            }
        }
        made += k;
        i += took;
    }
    if (ex.spot >= ex.n)
        spotunit = units;
    shownat[units] = made;
    byteat[units] = ex.n;
    // A character of no column where a cut makes the shown part begin
    // would draw on the "...": there it is escaped, and takes that room.
    auto startwidth = [&](size_t u) {
        return width[u] == 0 ? static_cast<int>(escapedlen * (byteat[u + 1] - byteat[u]))
                             : width[u];
    };

    char number[textnumberroom];
    size_t digits = static_cast<size_t>(textnumber(number, line) - number);
    size_t gutter = excerptgutter(line);
    // The room for the line, and the "..." that marks each cut.
    int room = excerptcolumns - static_cast<int>(gutter) - 3;
    constexpr int dots = 3;
    int before = 0, after = 0;
    for (size_t u = 0; u < units; u++)
        (u < spotunit ? before : after) += width[u];
    bool cutbefore = ex.cutbefore, cutafter = ex.cutafter;
    size_t first = 0, last = units;
    int leftneed = before + (cutbefore ? dots : 0), rightneed = after + (cutafter ? dots : 0);
    if (leftneed + rightneed > room) {
        // Cut around the spot, which and what stands just before it always
        // show: a side that needs at most half the room keeps all it has
        // and the other side takes the rest; else each takes half.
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
        // The furthest start that fits, the character there as it shows
        // where the part begins.
        int inner = 0;
        first = spotunit;
        for (size_t u = spotunit; u > 0; u--) {
            inner += width[u - 1];
            if (inner > leftroom)
                break;
            if (inner - width[u - 1] + startwidth(u - 1) <= leftroom)
                first = u - 1;
        }
        int used = 0;
        for (last = spotunit; last < units && (last == spotunit || used + width[last] <= rightroom);
             last++)
            used += width[last];
        cutbefore = cutbefore || first > 0;
        cutafter = cutafter || last < units;
    }

    textblanks(out, gutter - digits);
    textput(out, number, digits);
    textput(out, " | ", 3);
    size_t caret = 0;
    if (cutbefore) {
        textput(out, "...", dots);
        caret += dots;
    }
    size_t from = first;
    if (first > 0 && first < spotunit && width[first] == 0) {
        char escaped[escaperoom];
        size_t k = escapeeach(ex.bytes + byteat[first], byteat[first + 1] - byteat[first], escaped);
        textput(out, escaped, k);
        caret += k;
        from++;
    }
    textput(out, shown + shownat[from], shownat[last] - shownat[from]);
    for (size_t u = from; u < spotunit; u++)
        caret += static_cast<size_t>(width[u]);
    if (cutafter)
        textput(out, "...", dots);
    textput(out, "\n", 1);
    textblanks(out, gutter);
    textput(out, " | ", 3);
    textblanks(out, caret);
    textput(out, "^\n", 2);
}

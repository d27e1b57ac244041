#include "excerpt.h"

#include "../charset/escape.h"
#include "../stream/textint.h"

#include <cstring>

bool cutexcerpt(textin *in, uint64_t reached, uint64_t linestart, uint64_t spot, excerpt *ex)
{
    // The bytes within reach either side of the spot, and two more to tell
    // a CR LF just past the reach.
    static unsigned char window[2 * excerptreach + 2];
    uint64_t heldfrom = reached > texthistory ? reached - texthistory : 0;
    if (spot < heldfrom)
        return false;
    uint64_t from = spot > excerptreach ? spot - excerptreach : 0;
    if (from < heldfrom)
        from = heldfrom;
    if (from < linestart)
        from = linestart;
    uint64_t to = spot + excerptreach + 2;
    uint64_t blockend = textoffset(in, in->end);
    size_t n = static_cast<size_t>((to < blockend ? to : blockend) - from);
    memcpy(window, textbyte(in, from), n);
    if (to > blockend) {
        size_t more = textpeek(in, static_cast<size_t>(to - blockend));
        memcpy(window + n, in->ahead, more);
        n += more;
    }
    ex->cutbefore = linestart < from;
    // The line's end: an LF (a CR before it left out) or the end of the
    // input, within reach; else the line runs on and is cut.
    size_t s = static_cast<size_t>(spot - from);
    size_t reach = n < s + excerptreach ? n : s + excerptreach;
    size_t e = s;
    while (e < reach && window[e] != '\n')
        e++;
    ex->cutafter = false;
    if (e < n && window[e] == '\n') {
        if (e > s && window[e - 1] == '\r')
            e--;
    } else if (e < n) {
        ex->cutafter = !(window[e] == '\r' && e + 1 < n && window[e + 1] == '\n');
    }
    ex->bytes = window;
    ex->n = e;
    ex->spot = s;
    return true;
}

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

void putexcerpt(textout *out, outlet dest, uint64_t line, const excerpt &ex)
{
    // Each character as the screen shows it, worked out once: its bytes
    // as shown, from shownat[u] to shownat[u + 1], and its columns. Each
    // byte is shown in at most escapedlen bytes.
    constexpr size_t maxunits = 2 * excerptreach + 2;
    static char shown[escapedlen * maxunits + escaperoom];
    size_t shownat[maxunits + 1];
    int width[maxunits];
    size_t units = 0, spotunit = 0, made = 0;
    for (size_t i = 0; i < ex.n; units++) {
        if (i == ex.spot)
            spotunit = units;
        shownat[units] = made;
        size_t took, k;
        if (i == ex.spot)
            took = showspotunit(dest, ex.bytes + i, ex.n - i, shown + made, &k, &width[units]);
        else
            took = showunit(dest, ex.bytes + i, (i < ex.spot ? ex.spot : ex.n) - i, shown + made,
                            &k, &width[units]);
        made += k;
        i += took;
    }
    if (ex.spot >= ex.n)
        spotunit = units;
    shownat[units] = made;

    char number[textnumberroom];
    size_t digits = static_cast<size_t>(textnumber(number, line) - number);
    size_t gutter = digits > 5 ? digits : 5;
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
        int used = 0;
        for (first = spotunit; first > 0 && used + width[first - 1] <= leftroom; first--)
            used += width[first - 1];
        used = 0;
        for (last = spotunit; last < units && (last == spotunit || used + width[last] <= rightroom);
             last++)
            used += width[last];
        cutbefore = cutbefore || first > 0;
        cutafter = cutafter || last < units;
    }

    putblanks(out, gutter - digits);
    textput(out, number, digits);
    textput(out, " | ", 3);
    size_t caret = 0;
    if (cutbefore) {
        textput(out, "...", dots);
        caret += dots;
    }
    textput(out, shown + shownat[first], shownat[last] - shownat[first]);
    for (size_t u = first; u < spotunit; u++)
        caret += static_cast<size_t>(width[u]);
    if (cutafter)
        textput(out, "...", dots);
    textput(out, "\n", 1);
    putblanks(out, gutter);
    textput(out, " | ", 3);
    putblanks(out, caret);
    textput(out, "^\n", 2);
}

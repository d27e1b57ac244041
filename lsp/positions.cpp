#include "positions.h"

#include "utf8.h"

#include <algorithm>
#include <cstring>

// Lines between two marks: a look-up behind the cursor walks at most these.
constexpr uint64_t markedlines = 4096;

void textplaces::reset(const std::string *t, units u)
{
    text = t;
    unit = u;
    cursor = {0, 0, 0, 0};
    marks.assign(1, cursor);
    crfrom = 0;
    cr = std::string::npos;
}

void textplaces::edited(size_t from)
{
    while (marks.size() > 1 && marks.back().start >= from)
        marks.pop_back();
    cursor = marks.back();
    crfrom = 0;
    cr = std::string::npos;
}

size_t textplaces::nextbreak(size_t i, size_t limit)
{
    const char *s = text->data();
    size_t n = text->size();
    // The next CR is looked for once until the walk passes it.
    if (cr == std::string::npos || i < crfrom || i > cr) {
        const void *at = memchr(s + i, '\r', n - i);
        cr = at != nullptr ? static_cast<size_t>(static_cast<const char *>(at) - s) : n;
        crfrom = i;
    }
    size_t end = cr < limit ? cr : limit;
    const void *lf = memchr(s + i, '\n', end - i);
    return lf != nullptr ? static_cast<size_t>(static_cast<const char *>(lf) - s) : end;
}

size_t textplaces::breakat(size_t t) const
{
    const std::string &s = *text;
    if (s[t] == '\n')
        return 1;
    if (s[t] == '\r')
        return t + 1 < s.size() && s[t + 1] == '\n' ? 2 : 1;
    return 0;
}

void textplaces::backto(const place &p)
{
    cursor = p;
}

// Moves the cursor to the start of the next line, or to the text's end.
static bool isbreak(char c)
{
    return c == '\n' || c == '\r';
}

void textplaces::moveto(size_t t)
{
    const std::string &s = *text;
    if (t > s.size())
        t = s.size();
    if (t < cursor.t) {
        auto after = std::upper_bound(marks.begin(), marks.end(), t,
                                      [](size_t v, const place &m) { return v < m.start; });
        backto(*(after - 1));
    }
    while (cursor.t < t) {
        size_t i = nextbreak(cursor.t, t);
        // The characters up to i count on this line.
        for (size_t k = cursor.t; k < i;) {
            size_t len = utf8len(static_cast<unsigned char>(s[k]));
            cursor.character += unit == units::utf8 ? len : len == 4 ? 2 : 1;
            k += len;
        }
        cursor.t = i;
        if (i == t)
            break;
        size_t len = breakat(i);
        if (i + len > t && len == 2) {
            // t is the LF of a CR LF: it stands where the line end does.
            break;
        }
        cursor.line++;
        cursor.start = cursor.t = i + len;
        cursor.character = 0;
        if (cursor.line % markedlines == 0 && cursor.start > marks.back().start)
            marks.push_back(cursor);
    }
}

position textplaces::at(size_t t)
{
    moveto(t);
    return {cursor.line, cursor.character};
}

void textplaces::golines(uint64_t line)
{
    const std::string &s = *text;
    if (line < cursor.line) {
        auto after = std::upper_bound(marks.begin(), marks.end(), line,
                                      [](uint64_t v, const place &m) { return v < m.line; });
        backto(*(after - 1));
    }
    // To the start of the cursor's line, then line by line.
    cursor.t = cursor.start;
    cursor.character = 0;
    while (cursor.line < line) {
        size_t i = nextbreak(cursor.t, s.size());
        if (i == s.size()) {
            moveto(s.size());
            return;
        }
        cursor.line++;
        cursor.start = cursor.t = i + breakat(i);
        if (cursor.line % markedlines == 0 && cursor.start > marks.back().start)
            marks.push_back(cursor);
    }
}

size_t textplaces::offset(position p)
{
    const std::string &s = *text;
    golines(p.line);
    if (cursor.line < p.line)
        return s.size();
    size_t t = cursor.start;
    uint64_t counted = 0;
    while (t < s.size() && !isbreak(s[t]) && counted < p.character) {
        size_t len = utf8len(static_cast<unsigned char>(s[t]));
        counted += unit == units::utf8 ? len : len == 4 ? 2 : 1;
        t += len;
    }
    return t;
}

size_t textplaces::lineend(size_t t) const
{
    const std::string &s = *text;
    while (t < s.size() && !isbreak(s[t]))
        t++;
    return t;
}

#include "fixes.h"

#include "utf8.h"

#include <cstring>

// Rounds of a fix at most: a run of full-width digits takes one each.
constexpr int fixrounds = 64;

// Whether the hint names the one key to write for a name.
static bool namefix(hintkind h)
{
    switch (h) {
    case hintkind::keycase:
    case hintkind::lookskey:
    case hintkind::after:
    case hintkind::before:
    case hintkind::around:
    case hintkind::wide:
    case hintkind::form:
    case hintkind::looks:
        return true;
    default:
        return false;
    }
}

// Whether the hint names the one character to write at the spot.
static bool charfix(hintkind h)
{
    return h == hintkind::wide || h == hintkind::form || h == hintkind::looks;
}

// A change to the line's bytes: from at, len bytes, replaced by with.
struct change {
    size_t at, len;
    std::string with;
};

// The change the finding f of the line's bytes (line) asks for, if sure.
static bool changefor(const std::string &line, const finding &f, change *c)
{
    size_t col = static_cast<size_t>(f.column - 1);
    if (col >= line.size())
        return false;
    if (f.kind == diagkind::undefinedfield && namefix(f.hk)) {
        // The name as it stands between its '^' and its '%', all on this line.
        size_t n = f.piece.size(), end = col + 1 + n;
        bool to = f.hk == hintkind::wide || f.hk == hintkind::form || f.hk == hintkind::looks;
        char key = to ? f.to : f.key;
        if (line[col] != '^' || end >= line.size() || line[end] != '%' || key == 0 ||
            line.compare(col + 1, n, f.piece) != 0)
            return false;
        *c = {col + 1, n, std::string(1, key)};
        return true;
    }
    if ((f.kind == diagkind::badvalue || f.kind == diagkind::badlinestart) && charfix(f.hk)) {
        if (f.to == 0 || f.charslen == 0 || col + f.charslen > line.size())
            return false;
        *c = {col, f.charslen, std::string(1, f.to)};
        return true;
    }
    if (f.kind == diagkind::badlinestart && f.hk == hintkind::indent && col == 0) {
        size_t start = line.find_first_of("^%");
        if (start == std::string::npos || start == 0)
            return false;
        *c = {0, start, ""};
        return true;
    }
    return false;
}

// The reader's verdict on one line's bytes, the finding at col (a byte
// offset), if any.
static bool findingat(const std::string &line, fileform form, language lang, size_t col,
                      finding *out, verdict *v)
{
    judge(reinterpret_cast<const unsigned char *>(line.data()), line.size(), form, lang, v);
    for (const finding &f : v->findings) {
        if (f.column - 1 == col) {
            *out = f;
            return true;
        }
    }
    return false;
}

// The length of the shared start of a and b, at a character's start.
static size_t sharedstart(const std::string &a, const std::string &b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        n++;
    while (n > 0 && n < a.size() && (static_cast<unsigned char>(a[n]) & 0xc0) == 0x80)
        n--;
    return n;
}

// The length of the shared end of a and b beyond their first start bytes,
// at a character's start.
static size_t sharedend(const std::string &a, const std::string &b, size_t start)
{
    size_t n = 0;
    while (n + start < a.size() && n + start < b.size() &&
           a[a.size() - 1 - n] == b[b.size() - 1 - n])
        n++;
    while (n > 0 && (static_cast<unsigned char>(a[a.size() - n]) & 0xc0) == 0x80)
        n--;
    return n;
}

bool quickfix(const std::string &text, fileencoding e, language lang, const finding &f, size_t at,
              textedit *edit)
{
    if (e.form == fileform::utf16le || e.form == fileform::utf16be || at > text.size())
        return false;
    // The line as the reader reads it: up to a LF, the CR of a CR LF left out.
    size_t start = at;
    while (start > 0 && text[start - 1] != '\n')
        start--;
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
        end = text.size();
    else if (end > start && text[end - 1] == '\r')
        end--;
    std::string line;
    fileencoding inline_ = e;
    inline_.crlf = false;
    for (size_t t = start; t < end;) {
        size_t before = line.size();
        t += encodechar(text, t, inline_, &line);
        // A character the file cannot hold leaves nothing sure.
        if (line.size() == before + 1 && line[before] == '?' && text[t - 1] != '?')
            return false;
    }
    // The line alone must read as the file does where f is.
    verdict v;
    finding now;
    if (!findingat(line, e.form, lang, static_cast<size_t>(f.column - 1), &now, &v) ||
        now.kind != f.kind || now.hk != f.hk)
        return false;
    std::string fixed = line;
    size_t fixedcol[fixrounds];
    int rounds = 0;
    change c;
    while (rounds < fixrounds && changefor(fixed, now, &c)) {
        fixedcol[rounds++] = static_cast<size_t>(now.column - 1);
        fixed.replace(c.at, c.len, c.with);
        // A run of characters of the same kind, one after another.
        size_t next = c.at + c.with.size();
        if (!charfix(now.hk) || !findingat(fixed, e.form, lang, next, &now, &v) || !charfix(now.hk))
            break;
    }
    if (rounds == 0)
        return false;
    // Nothing is left where the fix went.
    judge(reinterpret_cast<const unsigned char *>(fixed.data()), fixed.size(), e.form, lang, &v);
    for (const finding &left : v.findings) {
        for (int r = 0; r < rounds; r++) {
            if (left.column - 1 == fixedcol[r])
                return false;
        }
    }
    std::string was = text.substr(start, end - start);
    std::string now8 =
        decodebytes(reinterpret_cast<const unsigned char *>(fixed.data()), fixed.size(), e.form);
    size_t head = sharedstart(was, now8);
    size_t tail = sharedend(was, now8, head);
    *edit = {start + head, end - tail, now8.substr(head, now8.size() - head - tail)};
    return true;
}

#include "hint.h"

#include "../charset/charsets.h"
#include "../charset/hinttables.h"
#include "../stream/rawio.h"
#include "say.h"

#include <cerrno>
#include <cstring>

// A character of bytes from the file as a hint reads it, and its length.
// The file's character set is not known: a name, or the bytes at a spot,
// are read as UTF-8 where they are well-formed UTF-8, else as Shift_JIS
// (code page 932). cp is 0 for a character the tables do not know.
struct hintchar {
    uint32_t cp;
    size_t len;
};

static hintchar readchar(const unsigned char *s, size_t n, bool utf8)
{
    uint32_t cp = 0;
    if (utf8) {
        size_t len = utf8char(s, n, &cp);
        return len > 0 ? hintchar{cp, len} : hintchar{0, 1};
    }
    unsigned char b = s[0];
    if (b < 0x80)
        return {b, 1};
    if (b >= 0xa1 && b <= 0xdf)
        return {0xff61u + (b - 0xa1u), 1}; // half-width katakana
    if (sjischar(s, n) == 2)
        return {hintsjischar(b, s[1]), 2};
    return {0, 1};
}

// Whether the n bytes at s are well-formed UTF-8 throughout.
static bool wellformed(const unsigned char *s, size_t n)
{
    for (size_t i = 0; i < n;) {
        uint32_t cp;
        size_t len = utf8char(s + i, n - i, &cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

// The character at the spot, s: as UTF-8 where it is a well-formed one.
static hintchar spotchar(const unsigned char *s, size_t n)
{
    uint32_t cp;
    return readchar(s, n, utf8char(s, n, &cp) > 0);
}

static bool iskey(uint32_t cp)
{
    return cp != 0 && cp < 0x80 && memchr(hinttargets, static_cast<int>(cp), hintkeycount);
}

// A blank: what a person cannot tell from a blank or nothing at all.
static bool blank(uint32_t cp)
{
    return cp == '\t' || spaceseparator(cp);
}

// What surrounds a key in a name without showing.
static bool unseen(uint32_t cp)
{
    return cp != 0 && (blank(cp) || invisible(cp));
}

// The hint line: the gutter's blanks, " = ", "hint: " and text m.
static bool hintline(textout *out, outlet dest, size_t gutter, message m,
                     const piece *pieces = nullptr)
{
    textblanks(out, gutter);
    textput(out, " = ", 3);
    say(out, dest, message::hint);
    textput(out, " ", 1);
    sayline(out, dest, m, pieces);
    return true;
}

// The hint for a character that is a form or a look-alike of one of the
// targets allowed (bits of hinttargets): "'Ｉ' is full-width: write 'I'".
// Look-alikes count only outside ASCII, where the reader's own rules do
// not explain them.
static bool formhint(textout *out, outlet dest, size_t gutter, const unsigned char *s, hintchar c,
                     uint32_t allowed)
{
    const hintmeaning *m = hintmeaningof(c.cp);
    if (m == nullptr)
        return false;
    piece thechar = bytespiece(piecekind::bytes, reinterpret_cast<const char *>(s), c.len);
    piece code = numberpiece(piecekind::code, c.cp);
    if (m->form > 0 && (allowed >> (m->form - 1) & 1) && m->kind != hintform::lowercase) {
        piece to = bytespiece(piecekind::text, &hinttargets[m->form - 1], 1);
        if (m->kind == hintform::fullwidth) {
            piece pieces[] = {thechar, to};
            return hintline(out, dest, gutter, message::hintwide, pieces);
        }
        piece pieces[] = {thechar, code, to};
        return hintline(out, dest, gutter, message::hintform, pieces);
    }
    uint32_t looks = m->looks & allowed;
    if (c.cp < 0x80 || looks == 0 || (looks & (looks - 1)) != 0)
        return false;
    int target = 0;
    while (!(looks >> target & 1))
        target++;
    piece pieces[] = {thechar, code, bytespiece(piecekind::text, &hinttargets[target], 1)};
    return hintline(out, dest, gutter, message::hintlooks, pieces);
}

// An undefined name: a key in the wrong case, a form or a look-alike of a
// key, a key with what does not show around it, or no name at all.
static bool namehint(textout *out, outlet dest, size_t gutter, const hintcase &c)
{
    const unsigned char *s = reinterpret_cast<const unsigned char *>(c.piece);
    if (c.n == 0) {
        if (c.line == nullptr || c.line->spot >= c.line->n)
            return false;
        bool percent = c.line->bytes[c.line->spot] == '%';
        return hintline(out, dest, gutter, percent ? message::hintnonameline : message::hintnoname);
    }
    bool utf8 = wellformed(s, c.n);
    // A name is at most 255 bytes, so as many characters.
    hintchar chars[256];
    size_t count = 0;
    for (size_t i = 0; i < c.n && count < 256; count++) {
        chars[count] = readchar(s + i, c.n - i, utf8);
        i += chars[count].len;
    }
    size_t first = 0, last = count;
    while (first < count && unseen(chars[first].cp))
        first++;
    while (last > first && unseen(chars[last - 1].cp))
        last--;
    if (first > 0 || last < count) {
        if (last - first != 1 || !iskey(chars[first].cp))
            return false;
        char key = static_cast<char>(chars[first].cp);
        piece keyp = bytespiece(piecekind::text, &key, 1);
        if (count == 2) {
            piece code = numberpiece(piecekind::code, chars[first == 0 ? 1 : 0].cp);
            if (first == 0) {
                piece pieces[] = {keyp, code};
                return hintline(out, dest, gutter, message::hintafter, pieces);
            }
            piece pieces[] = {code, keyp};
            return hintline(out, dest, gutter, message::hintbefore, pieces);
        }
        piece pieces[] = {keyp, numberpiece(piecekind::decimal, count - 1),
                          numberpiece(piecekind::code, chars[first > 0 ? 0 : last].cp)};
        return hintline(out, dest, gutter, message::hintaround, pieces);
    }
    if (count != 1)
        return false;
    hintchar ch = chars[0];
    const hintmeaning *m = hintmeaningof(ch.cp);
    if (m == nullptr)
        return false;
    uint32_t keybits = (1u << hintkeycount) - 1;
    if (m->kind == hintform::fullwidth || m->kind == hintform::compat)
        return formhint(out, dest, gutter, s, ch, keybits);
    // The keys it may have been meant as: by its case, then by its looks.
    char keys[2][2] = {{'^', 0}, {'^', 0}};
    int found = 0;
    bool bycase = m->kind == hintform::lowercase;
    if (bycase)
        keys[found++][1] = hinttargets[m->form - 1];
    int like = -1;
    for (int k = 0; k < hintkeycount; k++) {
        bool upper = (m->looks >> k & 1) != 0, lower = (m->looks >> (19 + k) & 1) != 0;
        if (!upper && !lower)
            continue;
        if (found > 0 && keys[0][1] == hinttargets[k])
            continue;
        if (found == 2)
            return false;
        keys[found++][1] = hinttargets[k];
        like = upper ? k : 19 + k;
    }
    if (found == 2) {
        piece pieces[] = {bytespiece(piecekind::text, keys[0], 2),
                          bytespiece(piecekind::text, keys[1], 2)};
        return hintline(out, dest, gutter, message::hinteither, pieces);
    }
    piece key = bytespiece(piecekind::text, keys[0], 2);
    if (found == 0)
        return false;
    if (bycase)
        return hintline(out, dest, gutter, message::hintcase, &key);
    static const char lowerkeys[] = "ikvlwmt";
    const char *likechar = like < 19 ? &hinttargets[like] : &lowerkeys[like - 19];
    piece pieces[] = {bytespiece(piecekind::bytes, c.piece, c.n),
                      numberpiece(piecekind::code, ch.cp), bytespiece(piecekind::text, likechar, 1),
                      key};
    return hintline(out, dest, gutter, message::hintlookskey, pieces);
}

// Whether the line looks like UTF-16 read as bytes: every second byte,
// and no other, NUL.
static bool utf16(const excerpt &line)
{
    if (line.n < 4)
        return false;
    size_t zeros[2] = {0, 0};
    for (size_t i = 0; i < line.n; i++)
        zeros[i % 2] += line.bytes[i] == 0;
    return (zeros[0] == 0 && zeros[1] == line.n / 2) ||
           (zeros[1] == 0 && zeros[0] == (line.n + 1) / 2);
}

// A line that cannot start as it does: a byte order mark, UTF-16, a
// comment, blanks before '^', a key and '%' with no '^', or a form or a
// look-alike of '^' or '%'.
static bool linestarthint(textout *out, outlet dest, size_t gutter, const hintcase &c)
{
    if (c.line == nullptr || c.line->spot >= c.line->n)
        return false;
    const unsigned char *b = c.line->bytes + c.line->spot;
    size_t n = c.line->n - c.line->spot;
    if (c.spot == 0 && n >= 3 && b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf)
        return hintline(out, dest, gutter, message::hintbom);
    bool bom16 =
        c.spot == 0 && n >= 2 && ((b[0] == 0xff && b[1] == 0xfe) || (b[0] == 0xfe && b[1] == 0xff));
    if (bom16 || utf16(*c.line))
        return hintline(out, dest, gutter, message::hintutf16);
    if (b[0] == '#' || b[0] == ';' || (n >= 2 && b[0] == '/' && b[1] == '/'))
        return hintline(out, dest, gutter, message::hintcomment);
    size_t i = 0;
    for (hintchar h; i < n && blank((h = spotchar(b + i, n - i)).cp);)
        i += h.len;
    if (i > 0 && i < n && (b[i] == '^' || b[i] == '%'))
        return hintline(out, dest, gutter, message::hintindent);
    if (n >= 2 && iskey(b[0]) && b[1] == '%') {
        size_t end = 2;
        while (end < n && end < 22 && b[end] >= '0' && b[end] <= '9')
            end++;
        piece field = bytespiece(piecekind::bytes, reinterpret_cast<const char *>(b), end);
        return hintline(out, dest, gutter, message::hintnocaret, &field);
    }
    return formhint(out, dest, gutter, b, spotchar(b, n), 1u << hintcaret | 1u << hintpercent);
}

// A byte in a value that is no digit: blanks at the line's end or before
// the next field, a sign or a separator, a CR alone, a key after the
// digits, UTF-16, or a form or a look-alike of a digit.
static bool valuehint(textout *out, outlet dest, size_t gutter, const hintcase &c)
{
    if (c.line == nullptr || c.line->spot >= c.line->n)
        return false;
    const unsigned char *b = c.line->bytes + c.line->spot;
    size_t n = c.line->n - c.line->spot;
    hintchar h = spotchar(b, n);
    if (blank(h.cp)) {
        size_t i = 0;
        while (i < n && blank((h = spotchar(b + i, n - i)).cp))
            i += h.len;
        if (i == n && !c.line->cutafter)
            return hintline(out, dest, gutter, message::hinttrailing);
        if (i < n && b[i] == '^')
            return hintline(out, dest, gutter, message::hintbetween);
        return false;
    }
    if (b[0] == '-' || b[0] == '+' || b[0] == '.' || b[0] == ',')
        return hintline(out, dest, gutter, message::hintsign);
    if (b[0] == '\r' && n >= 2 && (b[1] == '^' || b[1] == '%'))
        return hintline(out, dest, gutter, message::hintcr);
    if (iskey(b[0]) && n >= 2 && b[1] == '%') {
        char key[2] = {'^', static_cast<char>(b[0])};
        piece keyp = bytespiece(piecekind::text, key, 2);
        return hintline(out, dest, gutter, message::hintkeyletter, &keyp);
    }
    if (b[0] == 0 && utf16(*c.line))
        return hintline(out, dest, gutter, message::hintutf16);
    uint32_t digits = ((1u << 10) - 1) << hintdigit0;
    return h.cp >= 0x80 && formhint(out, dest, gutter, b, h, digits);
}

// A file that is not there: one whose name differs only by case or by a
// ".txt" ending.
static bool filehint(textout *out, outlet dest, size_t gutter, const hintcase &c)
{
    static char found[4096];
    if (c.error != ENOENT || !rawsibling(c.piece, found, sizeof found))
        return false;
    piece path = bytespiece(piecekind::path, found, strlen(found));
    return hintline(out, dest, gutter, message::hintsibling, &path);
}

void puthint(textout *out, outlet dest, size_t gutter, const hintcase &c)
{
    if (!isscreen(dest))
        return;
    switch (c.d) {
    case diagnostic::undefinedfield:
        namehint(out, dest, gutter, c);
        break;
    case diagnostic::badlinestart:
        linestarthint(out, dest, gutter, c);
        break;
    case diagnostic::badvalue:
        valuehint(out, dest, gutter, c);
        break;
    case diagnostic::toomanyevents:
        hintline(out, dest, gutter, message::hintsplit);
        break;
    case diagnostic::notopened:
        filehint(out, dest, gutter, c);
        break;
    case diagnostic::notread:
    case diagnostic::usage:
    case diagnostic::stdoutfailed:
        break;
    }
}

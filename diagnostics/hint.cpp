#include "hint.h"

#include "../charset/ascii.h"
#include "../charset/charsets.h"
#include "diagnostic.h"
#include "hinttables.h"
#include "nearname.h"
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
    return cp != 0 && cp < 0x80 && memchr(fieldkeys, static_cast<int>(cp), keycount);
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

static hint hintof(hintkind kind)
{
    hint h = {};
    h.kind = kind;
    return h;
}

// The hint for a character that is a form or a look-alike of one of the
// targets allowed (bits of hinttargets): "'Ｉ' is full-width: write 'I'".
// Look-alikes count only outside ASCII, where the reader's own rules do
// not explain them.
static hint formhint(const unsigned char *s, hintchar c, uint32_t allowed)
{
    const hintmeaning *m = hintmeaningof(c.cp);
    if (m == nullptr)
        return hintof(hintkind::none);
    hint h = hintof(hintkind::none);
    h.chars = s;
    h.charslen = c.len;
    h.code = c.cp;
    if (m->form > 0 && (allowed >> (m->form - 1) & 1) && m->kind != hintform::lowercase) {
        h.kind = m->kind == hintform::fullwidth ? hintkind::wide : hintkind::form;
        h.to = hinttargets[m->form - 1u];
        return h;
    }
    uint32_t looks = m->looks & allowed;
    if (c.cp < 0x80 || looks == 0 || (looks & (looks - 1)) != 0)
        return hintof(hintkind::none);
    int target = 0;
    while (!(looks >> target & 1))
        target++;
    h.kind = hintkind::looks;
    h.to = hinttargets[static_cast<size_t>(target)];
    return h;
}

// An undefined name: a key in the wrong case, a form or a look-alike of a
// key, a key with what does not show around it, or no name at all.
static hint namehint(const diagnostic &d)
{
    const unsigned char *s = reinterpret_cast<const unsigned char *>(d.piece);
    const excerpt &line = d.shown;
    if (d.piecelen == 0) {
        if (line.bytes == nullptr || line.spot >= line.n)
            return hintof(hintkind::none);
        bool percent = line.bytes[line.spot] == '%';
        return hintof(percent ? hintkind::nonameline : hintkind::noname);
    }
    bool utf8 = wellformed(s, d.piecelen);
    // A name is at most 255 bytes, so as many characters.
    hintchar chars[256];
    size_t count = 0;
    for (size_t i = 0; i < d.piecelen && count < 256; count++) {
        chars[count] = readchar(s + i, d.piecelen - i, utf8);
        i += chars[count].len;
    }
    size_t first = 0, last = count;
    while (first < count && unseen(chars[first].cp))
        first++;
    while (last > first && unseen(chars[last - 1].cp))
        last--;
    if (first > 0 || last < count) {
        if (last - first != 1 || !iskey(chars[first].cp))
            return hintof(hintkind::none);
        hint h = hintof(hintkind::around);
        h.key = static_cast<char>(chars[first].cp);
        if (count == 2) {
            h.kind = first == 0 ? hintkind::after : hintkind::before;
            h.code = chars[first == 0 ? 1 : 0].cp;
            return h;
        }
        h.count = count - 1;
        h.code = chars[first > 0 ? 0 : last].cp;
        return h;
    }
    if (count != 1)
        return hintof(hintkind::none);
    hintchar ch = chars[0];
    const hintmeaning *m = hintmeaningof(ch.cp);
    if (m == nullptr)
        return hintof(hintkind::none);
    uint32_t keybits = (1u << keycount) - 1;
    if (m->kind == hintform::fullwidth || m->kind == hintform::compat)
        return formhint(s, ch, keybits);
    // The keys it may have been meant as: by its case, then by its looks.
    char keys[2] = {0, 0};
    int found = 0;
    bool bycase = m->kind == hintform::lowercase;
    if (bycase)
        keys[found++] = hinttargets[m->form - 1u];
    int like = -1;
    for (int k = 0; k < keycount; k++) {
        bool upper = (m->looks >> k & 1) != 0, lower = (m->looks >> (hintlowerbit + k) & 1) != 0;
        if (!upper && !lower)
            continue;
        if (found > 0 && keys[0] == fieldkeys[k])
            continue;
        if (found == 2)
            return hintof(hintkind::none);
        keys[found++] = fieldkeys[k];
        like = upper ? k : hintlowerbit + k;
    }
    if (found == 0)
        return hintof(hintkind::none);
    hint h = hintof(hintkind::keycase);
    h.key = keys[0];
    if (found == 2) {
        h.kind = hintkind::either;
        h.other = keys[1];
        return h;
    }
    if (bycase)
        return h;
    h.kind = hintkind::lookskey;
    h.chars = s;
    h.charslen = d.piecelen;
    h.code = ch.cp;
    h.to = like < hintlowerbit ? fieldkeys[like] : asciifold(fieldkeys[like - hintlowerbit]);
    return h;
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
static hint linestarthint(const diagnostic &d)
{
    const excerpt &line = d.shown;
    if (line.bytes == nullptr || line.spot >= line.n)
        return hintof(hintkind::none);
    const unsigned char *b = line.bytes + line.spot;
    size_t n = line.n - line.spot;
    if (d.spot == 0 && n >= 3 && b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf)
        return hintof(hintkind::bom);
    bool bom16 =
        d.spot == 0 && n >= 2 && ((b[0] == 0xff && b[1] == 0xfe) || (b[0] == 0xfe && b[1] == 0xff));
    if (bom16 || utf16(line))
        return hintof(hintkind::utf16);
    if (b[0] == '#' || b[0] == ';' || (n >= 2 && b[0] == '/' && b[1] == '/'))
        return hintof(hintkind::comment);
    size_t i = 0;
    for (hintchar h; i < n && blank((h = spotchar(b + i, n - i)).cp);)
        i += h.len;
    if (i > 0 && i < n && (b[i] == '^' || b[i] == '%'))
        return hintof(hintkind::indent);
    if (n >= 2 && iskey(b[0]) && b[1] == '%') {
        size_t end = 2;
        while (end < n && end < 22 && b[end] >= '0' && b[end] <= '9')
            end++;
        hint h = hintof(hintkind::nocaret);
        h.chars = b;
        h.charslen = end;
        return h;
    }
    return formhint(b, spotchar(b, n), 1u << hintcaret | 1u << hintpercent);
}

// A byte in a value that is no digit: blanks at the line's end or before
// the next field, a sign or a separator, a CR alone, a key after the
// digits, UTF-16, or a form or a look-alike of a digit.
static hint valuehint(const diagnostic &d)
{
    const excerpt &line = d.shown;
    if (line.bytes == nullptr || line.spot >= line.n)
        return hintof(hintkind::none);
    const unsigned char *b = line.bytes + line.spot;
    size_t n = line.n - line.spot;
    hintchar h = spotchar(b, n);
    if (blank(h.cp)) {
        size_t i = 0;
        while (i < n && blank((h = spotchar(b + i, n - i)).cp))
            i += h.len;
        if (i == n && !line.cutafter)
            return hintof(hintkind::trailing);
        if (i < n && b[i] == '^')
            return hintof(hintkind::between);
        return hintof(hintkind::none);
    }
    if (b[0] == '-' || b[0] == '+' || b[0] == '.' || b[0] == ',')
        return hintof(hintkind::sign);
    if (b[0] == '\r' && n >= 2 && (b[1] == '^' || b[1] == '%'))
        return hintof(hintkind::cr);
    if (iskey(b[0]) && n >= 2 && b[1] == '%') {
        hint k = hintof(hintkind::keyletter);
        k.key = static_cast<char>(b[0]);
        return k;
    }
    if (b[0] == 0 && utf16(line))
        return hintof(hintkind::utf16);
    uint32_t digits = ((1u << 10) - 1) << hintdigit0;
    if (h.cp < 0x80)
        return hintof(hintkind::none);
    return formhint(b, h, digits);
}

// A file that is not there: one whose name differs only by case or by a
// ".txt" ending.
static hint filehint(const diagnostic &d)
{
    static char found[4096];
    if (d.error != ENOENT || !nearname(d.path, found, sizeof found))
        return hintof(hintkind::none);
    hint h = hintof(hintkind::sibling);
    h.path = found;
    return h;
}

hint findhint(const diagnostic &d, outlet)
{
    switch (d.kind) {
    case diagkind::undefinedfield:
        return namehint(d);
    case diagkind::badlinestart:
        return linestarthint(d);
    case diagkind::badvalue:
        return valuehint(d);
    case diagkind::toomanyevents:
        return hintof(hintkind::split);
    case diagkind::notopened:
        return filehint(d);
    case diagkind::notread:
    case diagkind::usage:
    case diagkind::stdoutfailed:
        break;
    }
    return hintof(hintkind::none);
}

// The text of each kind, in hintkind's order.
static const message hinttexts[] = {
    message::count,        message::hintcase,     message::hintwide,    message::hintform,
    message::hintlookskey, message::hintlooks,    message::hinteither,  message::hintafter,
    message::hintbefore,   message::hintaround,   message::hintnoname,  message::hintnonameline,
    message::hintbom,      message::hintutf16,    message::hintindent,  message::hintnocaret,
    message::hintcomment,  message::hinttrailing, message::hintbetween, message::hintkeyletter,
    message::hintsign,     message::hintcr,       message::hintsplit,   message::hintsibling,
};
static_assert(sizeof hinttexts / sizeof hinttexts[0] == static_cast<size_t>(hintkind::sibling) + 1,
              "a text for each kind of hint");

void puthinttext(textout *out, outlet dest, const hint &h)
{
    // The pieces each kind names, in the order its English text names
    // them; a key in most texts with the '^' that begins its field.
    char key[2] = {'^', h.key}, other[2] = {'^', h.other};
    const char *chars = reinterpret_cast<const char *>(h.chars);
    piece thechar = bytespiece(piecekind::bytes, chars, h.charslen);
    piece code = numberpiece(piecekind::code, h.code);
    piece to = bytespiece(piecekind::text, &h.to, 1);
    piece caretkey = bytespiece(piecekind::text, key, 2);
    piece letter = bytespiece(piecekind::text, &h.key, 1);
    piece pieces[4] = {};
    switch (h.kind) {
    case hintkind::keycase:
    case hintkind::keyletter:
        pieces[0] = caretkey;
        break;
    case hintkind::wide:
        pieces[0] = thechar, pieces[1] = to;
        break;
    case hintkind::form:
    case hintkind::looks:
        pieces[0] = thechar, pieces[1] = code, pieces[2] = to;
        break;
    case hintkind::lookskey:
        pieces[0] = thechar, pieces[1] = code, pieces[2] = to, pieces[3] = caretkey;
        break;
    case hintkind::either:
        pieces[0] = caretkey, pieces[1] = bytespiece(piecekind::text, other, 2);
        break;
    case hintkind::after:
        pieces[0] = letter, pieces[1] = code;
        break;
    case hintkind::before:
        pieces[0] = code, pieces[1] = letter;
        break;
    case hintkind::around:
        pieces[0] = letter, pieces[1] = numberpiece(piecekind::decimal, h.count), pieces[2] = code;
        break;
    case hintkind::nocaret:
        pieces[0] = thechar;
        break;
    case hintkind::sibling:
        pieces[0] = bytespiece(piecekind::path, h.path, strlen(h.path));
        break;
    default:
        break;
    }
    say(out, dest, hinttexts[static_cast<size_t>(h.kind)], pieces);
}

void puthint(textout *out, outlet dest, size_t gutter, const hint &h)
{
    if (!isscreen(dest) || h.kind == hintkind::none)
        return;
    textblanks(out, gutter);
    textput(out, " = ", 3);
    say(out, dest, message::hint);
    textput(out, " ", 1);
    puthinttext(out, dest, h);
    textput(out, "\n", 1);
}

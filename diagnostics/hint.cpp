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
// cp is 0 for a character the tables do not know.
struct hintchar {
    uint32_t cp;
    size_t len;
};

// Reading a character of bytes above 0x7F in one set, for a hint: the
// length of a well-formed one (0 where the bytes begin none) and what it
// stands for.
static size_t utf8read(const unsigned char *s, size_t n, uint32_t *cp)
{
    return utf8char(s, n, cp);
}

static size_t eucjpread(const unsigned char *s, size_t n, uint32_t *cp)
{
    size_t len = eucjpchar(s, n);
    *cp = len > 0 ? hinteucchar(s, len) : 0;
    return len;
}

static size_t sjisread(const unsigned char *s, size_t n, uint32_t *cp)
{
    size_t len = sjischar(s, n);
    if (len == 1)
        *cp = 0xff61u + (s[0] - 0xa1u); // half-width katakana
    else
        *cp = len == 2 ? hintsjischar(s[0], s[1]) : 0;
    return len;
}

// Each set by the enum's order; a set named by no rule reads nothing.
static size_t (*const readers[])(const unsigned char *s, size_t n,
                                 uint32_t *cp) = {utf8read, eucjpread, sjisread, nullptr};
static_assert(sizeof readers / sizeof readers[0] == static_cast<size_t>(charset::ascii) + 1,
              "a reader for each set");

// The character at s (n bytes, n at least 1) read in set: a byte of no
// character stands alone, unknown; in a set named by no rule, every byte
// above 0x7F does.
static hintchar readchar(const unsigned char *s, size_t n, charset set)
{
    auto read = readers[static_cast<int>(set)];
    if (s[0] < 0x80 || read == nullptr)
        return {s[0] < 0x80 ? s[0] : 0u, 1};
    uint32_t cp = 0;
    size_t len = read(s, n, &cp);
    return len > 0 ? hintchar{cp, len} : hintchar{0, 1};
}

// Whether the n bytes at s read as whole characters of set throughout;
// where cut is set, the last may be cut short.
static bool wellformed(const unsigned char *s, size_t n, charset set, bool cut = false)
{
    for (size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            i++;
            continue;
        }
        auto read = readers[static_cast<int>(set)];
        uint32_t cp;
        size_t len = read != nullptr ? read(s + i, n - i, &cp) : 0;
        // A character the cut left short may end it.
        if (len == 0)
            return cut && n - i < 4 && read != nullptr;
        i += len;
    }
    return true;
}

static bool iskey(uint32_t cp)
{
    return cp != 0 && cp < 0x80 && memchr(fieldkeys, static_cast<int>(cp), keycount);
}

// A blank: what a person cannot tell from a blank or nothing at all
// (U+2800 BRAILLE PATTERN BLANK among them).
static bool blank(uint32_t cp)
{
    return cp == '\t' || spaceseparator(cp) || cp == 0x2800;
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

// A name that is no key, read in set: a key in the wrong case, a form or a
// look-alike of a key, a key with what does not show around it, a NUL that
// ends it, or no name at all.
static hint namehint(const diagnostic &d, charset set)
{
    const unsigned char *s = reinterpret_cast<const unsigned char *>(d.piece);
    const excerpt &line = d.shown;
    // A NUL ends a name for matching: where the name is a key with its
    // NULs deleted, they are the fault.
    if (d.piecekept > d.piecelen) {
        char name[2];
        size_t n = 0;
        for (size_t i = 0; i < d.piecekept && n < 2; i++) {
            if (d.piece[i] != '\0')
                name[n++] = d.piece[i];
        }
        return hintof(n == 1 && iskey(static_cast<unsigned char>(name[0])) ? hintkind::nul
                                                                           : hintkind::none);
    }
    if (d.piecelen == 0) {
        if (line.bytes == nullptr || line.spot >= line.n)
            return hintof(hintkind::none);
        bool percent = line.bytes[line.spot] == '%';
        return hintof(percent ? hintkind::nonameline : hintkind::noname);
    }
    // A name is at most maxfieldname bytes, so as many characters.
    hintchar chars[256];
    size_t count = 0;
    for (size_t i = 0; i < d.piecelen && count < 256; count++) {
        chars[count] = readchar(s + i, d.piecelen - i, set);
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

// How the line's bytes fall: every second byte, and no other, NUL
// (UTF-16 read as bytes), or three of each four (UTF-32).
static hintkind widebytes(const excerpt &line)
{
    if (line.n < 4)
        return hintkind::none;
    size_t zeros[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < line.n; i++)
        zeros[i % 4] += line.bytes[i] == 0;
    size_t n = line.n;
    // Where the bytes of each place of four are: (n - place + 3) / 4.
    auto all = [n](size_t place, size_t z) { return z == (n - place + 3) / 4; };
    for (size_t lead = 0; lead < 4; lead++) {
        // One byte of each four not NUL, the three others all NUL.
        bool others = true;
        for (size_t k = 0; k < 4; k++)
            others = others && (k == lead ? zeros[k] == 0 : all(k, zeros[k]));
        if (others && n >= 8)
            return hintkind::utf32;
    }
    size_t even = zeros[0] + zeros[2], odd = zeros[1] + zeros[3];
    if ((even == 0 && odd == n / 2) || (odd == 0 && even == (n + 1) / 2))
        return hintkind::utf16;
    return hintkind::none;
}

// The bytes of the line from the spot on, and how many: false where no
// line is shown, or the spot lies past its end.
static bool fromspot(const diagnostic &d, const unsigned char **b, size_t *n)
{
    const excerpt &line = d.shown;
    if (line.bytes == nullptr || line.spot >= line.n)
        return false;
    *b = line.bytes + line.spot;
    *n = line.n - line.spot;
    return true;
}

// A line that cannot start as it does: a byte order mark, UTF-16 or
// UTF-32, a comment, blanks before '^', a key and '%' with no '^', or a
// form or a look-alike of '^' or '%'.
static hint linestarthint(const diagnostic &d, charset set)
{
    const unsigned char *b;
    size_t n;
    if (!fromspot(d, &b, &n))
        return hintof(hintkind::none);
    if (d.spot == 0 && n >= 3 && b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf)
        return hintof(hintkind::bom);
    bool bom32 = d.spot == 0 && n >= 4 &&
                 ((b[0] == 0xff && b[1] == 0xfe && b[2] == 0 && b[3] == 0) ||
                  (b[0] == 0 && b[1] == 0 && b[2] == 0xfe && b[3] == 0xff));
    if (bom32)
        return hintof(hintkind::utf32);
    bool bom16 =
        d.spot == 0 && n >= 2 && ((b[0] == 0xff && b[1] == 0xfe) || (b[0] == 0xfe && b[1] == 0xff));
    if (bom16)
        return hintof(hintkind::utf16);
    if (hintkind wide = widebytes(d.shown); wide != hintkind::none)
        return hintof(wide);
    if (b[0] == '#' || b[0] == ';' || (n >= 2 && b[0] == '/' && b[1] == '/'))
        return hintof(hintkind::comment);
    size_t i = 0;
    for (hintchar h; i < n && blank((h = readchar(b + i, n - i, set)).cp);)
        i += h.len;
    if (i > 0 && i < n && (b[i] == '^' || b[i] == '%'))
        return hintof(hintkind::indent);
    if (n >= 2 && iskey(b[0]) && b[1] == '%') {
        // The key and its value, the digits cut where a hint line would
        // grow long, and the cut shown.
        size_t end = 2;
        while (end < n && b[end] >= '0' && b[end] <= '9')
            end++;
        hint h = hintof(hintkind::nocaret);
        h.chars = b;
        h.charslen = end < 2 + hintdigitsshown ? end : 2 + hintdigitsshown;
        h.count = end > h.charslen;
        return h;
    }
    return formhint(b, readchar(b, n, set), 1u << hintcaret | 1u << hintpercent);
}

// A byte in a value that is no digit: blanks at the line's end or before
// the next field, a sign or a separator, a CR alone, a key after the
// digits, UTF-16, or a form or a look-alike of a digit.
static hint valuehint(const diagnostic &d, charset set)
{
    const unsigned char *b;
    size_t n;
    if (!fromspot(d, &b, &n))
        return hintof(hintkind::none);
    hintchar h = readchar(b, n, set);
    if (blank(h.cp)) {
        size_t i = 0;
        while (i < n && blank((h = readchar(b + i, n - i, set)).cp))
            i += h.len;
        if (i == n && !d.shown.cutafter)
            return hintof(hintkind::trailing);
        if (i < n && b[i] == '^')
            return hintof(hintkind::between);
        return hintof(hintkind::none);
    }
    if (b[0] == '-' || b[0] == '+' || b[0] == '.' || b[0] == ',')
        return hintof(hintkind::sign);
    // A CR before a field: the file's line ends are CRs alone, unless the
    // line itself ends in LF, where this CR is a stray one.
    if (b[0] == '\r' && n >= 2 && (b[1] == '^' || b[1] == '%'))
        return hintof(d.shown.ended ? hintkind::straycr : hintkind::cr);
    if (iskey(b[0]) && n >= 2 && b[1] == '%') {
        hint k = hintof(hintkind::keyletter);
        k.key = static_cast<char>(b[0]);
        return k;
    }
    if (b[0] == 0) {
        hintkind wide = widebytes(d.shown);
        return hintof(wide);
    }
    uint32_t digits = ((1u << 10) - 1) << hintdigit0;
    if (h.cp < 0x80)
        return hintof(hintkind::none);
    return formhint(b, h, digits);
}

// A name with no value at the input's end: a form or a look-alike of '%'
// in it, which the person took for one.
static hint novaluehint(const diagnostic &d, charset set)
{
    const unsigned char *s = reinterpret_cast<const unsigned char *>(d.piece);
    for (size_t i = 0; i < d.piecelen;) {
        hintchar c = readchar(s + i, d.piecelen - i, set);
        if (c.cp >= 0x80) {
            hint h = formhint(s + i, c, 1u << hintpercent);
            if (h.kind != hintkind::none)
                return h;
        }
        i += c.len;
    }
    return hintof(hintkind::none);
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

// The hint for d with the bytes from the file read in set.
static hint hintin(const diagnostic &d, charset set)
{
    switch (d.kind) {
    case diagkind::undefinedfield:
        return namehint(d, set);
    case diagkind::badlinestart:
        return linestarthint(d, set);
    case diagkind::badvalue:
        return valuehint(d, set);
    case diagkind::novalue:
        return novaluehint(d, set);
    case diagkind::toomanyevents:
        return hintof(hintkind::split);
    case diagkind::notopened:
        return filehint(d);
    case diagkind::beforeevent:
    case diagkind::notread:
    case diagkind::usage:
    case diagkind::stdoutfailed:
        break;
    }
    return hintof(hintkind::none);
}

static bool samehint(const hint &a, const hint &b)
{
    return a.kind == b.kind && a.charslen == b.charslen && a.code == b.code && a.key == b.key &&
           a.other == b.other && a.to == b.to && a.count == b.count;
}

// Whether the bytes a hint for d reads (a name, and the line shown, from
// its start or, where it is cut there, from the spot) are whole
// characters of set.
static bool readsas(const diagnostic &d, charset set)
{
    const auto *name = reinterpret_cast<const unsigned char *>(d.piece);
    bool named = d.kind == diagkind::undefinedfield || d.kind == diagkind::novalue ||
                 d.kind == diagkind::beforeevent;
    if (named && !wellformed(name, d.piecelen, set))
        return false;
    const excerpt &line = d.shown;
    if (line.bytes == nullptr)
        return true;
    size_t from = line.cutbefore ? line.spot : 0;
    return from > line.n || wellformed(line.bytes + from, line.n - from, set, line.cutafter);
}

hint findhint(const diagnostic &d, outlet dest)
{
    // A name cut short: what it holds past the cut is not known.
    if (d.piececut)
        return hintof(hintkind::none);
    // What reads no bytes from the file is found once.
    bool reads = d.kind == diagkind::undefinedfield || d.kind == diagkind::badlinestart ||
                 d.kind == diagkind::badvalue || d.kind == diagkind::novalue;
    if (!reads)
        return hintin(d, charset::ascii);
    // Which set the file's bytes are in: the screen's, where they read as
    // it; else any that reads them, where every such reading gives the
    // same hint, and none where two differ.
    charset screen = showreads(dest);
    if (screen != charset::ascii && readsas(d, screen)) {
        hint h = hintin(d, screen);
        h.read = screen;
        return h;
    }
    hint found = hintof(hintkind::none);
    bool any = false;
    for (charset set : {charset::utf8, charset::sjis, charset::eucjp}) {
        if (!readsas(d, set))
            continue;
        hint h = hintin(d, set);
        h.read = set;
        if (any && !samehint(h, found))
            return hintof(hintkind::none);
        found = h;
        any = true;
    }
    // Where no set reads them, the bytes above 0x7F are characters no
    // hint knows, and only what the rest shows is said.
    if (!any) {
        found = hintin(d, charset::ascii);
        found.read = charset::ascii;
    }
    return found;
}

// The text of each kind, in hintkind's order.
static const message hinttexts[] = {
    message::count,          message::hintcase,      message::hintwide,    message::hintform,
    message::hintlookskey,   message::hintlooks,     message::hinteither,  message::hintafter,
    message::hintbefore,     message::hintaround,    message::hintnul,     message::hintnoname,
    message::hintnonameline, message::hintbom,       message::hintutf16,   message::hintutf32,
    message::hintindent,     message::hintnocaret,   message::hintcomment, message::hinttrailing,
    message::hintbetween,    message::hintkeyletter, message::hintsign,    message::hintcr,
    message::hintstraycr,    message::hintsplit,     message::hintsibling,
};
static_assert(sizeof hinttexts / sizeof hinttexts[0] == static_cast<size_t>(hintkind::sibling) + 1,
              "a text for each kind of hint");

// The pieces of h, in the order its English text names them; the code
// with the character's name where named.
static void hintpieces(const hint &h, outlet dest, bool named, const char (&key)[2],
                       const char (&other)[2], piece pieces[4])
{
    const char *chars = reinterpret_cast<const char *>(h.chars);
    // The character as the screen reads it; where the hint read it in
    // another set, a screen whose texts are UTF-8 gets the character it
    // stands for.
    piece thechar = bytespiece(piecekind::bytes, chars, h.charslen);
    if (h.read != showreads(dest) && dest.set == charset::utf8 && h.code >= 0x80)
        thechar = numberpiece(piecekind::character, h.code);
    piece code = numberpiece(piecekind::code, h.code);
    code.n = named;
    piece to = bytespiece(piecekind::text, &h.to, 1);
    piece caretkey = bytespiece(piecekind::text, key, 2);
    piece letter = bytespiece(piecekind::text, &h.key, 1);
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
        pieces[0] = bytespiece(piecekind::bytes, chars, h.charslen);
        pieces[1] = bytespiece(piecekind::text, "...", h.count > 0 ? 3 : 0);
        break;
    case hintkind::sibling:
        pieces[0] = bytespiece(piecekind::path, h.path, strlen(h.path));
        break;
    default:
        break;
    }
}

// The columns the n bytes at s, as dest shows them, take: a console's
// bytes are UTF-8 by then.
static size_t columnsof(outlet dest, const char *s, size_t n)
{
    charreader read = setof(dest.on == medium::console ? charset::utf8 : dest.set).read;
    const auto *p = reinterpret_cast<const unsigned char *>(s);
    size_t columns = 0;
    for (size_t i = 0; i < n;) {
        int width = 1;
        size_t len = p[i] < 0x80 ? 1 : read(p + i, n - i, &width);
        if (len == 0)
            len = 1;
        columns += width < 0 ? 2 : static_cast<size_t>(width);
        i += len;
    }
    return columns;
}

void puthinttext(textout *out, outlet dest, const hint &h, bool named)
{
    char key[2] = {'^', h.key}, other[2] = {'^', h.other};
    piece pieces[4] = {};
    hintpieces(h, dest, named, key, other, pieces);
    say(out, dest, hinttexts[static_cast<size_t>(h.kind)], pieces);
}

// The columns the hint line of h takes on dest, after a gutter of gutter.
static size_t hintcolumnsof(outlet dest, size_t gutter, const hint &h, bool named)
{
    static char buf[textoutsize];
    textout mem = {-1, 0, 0, buf};
    say(&mem, dest, message::hint);
    puthinttext(&mem, dest, h, named);
    return gutter + 4 + columnsof(dest, buf, mem.len);
}

void puthint(textout *out, outlet dest, size_t gutter, const hint &h)
{
    if (!isscreen(dest) || h.kind == hintkind::none)
        return;
    // Beside a character shown as it is, its name makes the line long:
    // where it would not fit in excerptcolumns, the code stands alone. (A
    // character that does not show is named whatever the length.)
    bool shown =
        h.kind == hintkind::form || h.kind == hintkind::looks || h.kind == hintkind::lookskey;
    bool named = !shown || hintcolumnsof(dest, gutter, h, true) <= excerptcolumns;
    textblanks(out, gutter);
    textput(out, " = ", 3);
    say(out, dest, message::hint);
    textput(out, " ", 1);
    puthinttext(out, dest, h, named);
    textput(out, "\n", 1);
}

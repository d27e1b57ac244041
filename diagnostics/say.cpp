/*
 * Writes a message by copying its text run by run and, at each marker byte, putting in the piece
 * that byte numbers. say walks the text and putpiece turns one piece into bytes by its kind. The
 * two call each other: a reason, or an empty name on a screen, brings a further text into the
 * middle of the first. No state is kept here between calls, so this nesting needs no care.
 */
#include "say.h"

#include "../charset/ascii.h"
#include "../charset/escape.h"
#include "../charset/wtf8.h"
#include "../stream/textint.h"
#include "hinttables.h"

#include <cerrno>
#include <cstring>

// "U+0406 CYRILLIC CAPITAL LETTER BYELORUSSIAN-UKRAINIAN I": the number
// in four hex digits or more, and, where named, the name where the tables
// have it.
static void putcode(textout *out, uint32_t cp, bool named)
{
    char code[16] = "U+";
    size_t n = 2;
    // The shift of the first digit sets how many are written: 0x406 starts at 12 and gives 0406,
    // 0x1f600 starts at 16 and gives five digits, and 0x10ffff gives six.
    int shift = cp > 0xffff ? (cp > 0xfffff ? 20 : 16) : 12;
    for (; shift >= 0; shift -= 4)
        code[n++] = hexdigit(cp >> shift & 0xf, true);
    textput(out, code, n);
    if (const char *name = named ? hintnameof(cp) : nullptr) {
        textput(out, " ", 1);
        textput(out, name, strlen(name));
    }
}

// The text that says why a file could not be opened or read, by errno's
// value.
static message reason(int error)
{
    switch (error) {
    case ENOENT:
        return message::notfound;
    case EACCES:
    case EPERM:
        return message::denied;
    case EISDIR:
        return message::isdirectory;
    case ENOTDIR:
        return message::notdirectory;
    case ENAMETOOLONG:
        return message::toolong;
    case ELOOP:
        return message::looped;
    case EIO:
        return message::ioerror;
    case EINVAL:
        return message::invalid;
    case ENXIO:
        return message::nodevice; // a socket, say
    default:
        return message::othererror;
    }
}

static void putpiece(textout *out, outlet dest, const piece &p)
{
    switch (p.kind) {
    case piecekind::name:
        // A screen shows that a name is empty, where the text would not.
        if (p.n == 0 && isscreen(dest))
            say(out, dest, message::emptyname);
        else
            showname(out, dest, p.s, p.n);
        break;
    case piecekind::spot:
        showspot(out, dest, p.s, p.n);
        break;
    case piecekind::bytes:
        showbytes(out, dest, p.s, p.n);
        break;
    case piecekind::path:
        showpath(out, dest, p.s);
        break;
    case piecekind::decimal: {
        // textnumber returns the end of what it wrote, so the difference is the count of digits.
        char digits[textnumberroom];
        textput(out, digits, static_cast<size_t>(textnumber(digits, p.number) - digits));
        break;
    }
    case piecekind::text:
        textput(out, p.s, p.n);
        break;
    case piecekind::code:
        putcode(out, static_cast<uint32_t>(p.number), p.n != 0);
        break;
    case piecekind::character: {
        // Shown as the program's own UTF-8 texts are: whole, unless it
        // would not show.
        char16_t units[2];
        uint32_t cp = static_cast<uint32_t>(p.number);
        size_t count = 1;
        // Past 0xffff a character takes two UTF-16 units: 0x1f600 less 0x10000 is 0xf600, which
        // gives 0xd83d and 0xde00.
        if (cp > 0xffff) {
            units[0] = static_cast<char16_t>(0xd800 + ((cp - 0x10000) >> 10));
            units[1] = static_cast<char16_t>(0xdc00 + ((cp - 0x10000) & 0x3ff));
            count = 2;
        } else {
            units[0] = static_cast<char16_t>(cp);
        }
        char utf8[8], shown[escaperoom];
        size_t n = towtf8(units, count, utf8), made;
        escapebytes(utf8shown, false, reinterpret_cast<const unsigned char *>(utf8), n, shown,
                    sizeof shown, &made);
        textput(out, shown, made);
        break;
    }
    case piecekind::reason: {
        int error = static_cast<int>(p.number);
        // The number goes along with whichever text is chosen; one that names no piece leaves it
        // unread.
        piece number = numberpiece(piecekind::decimal, static_cast<uint64_t>(error));
        say(out, dest, reason(error), &number);
        break;
    }
    case piecekind::custom:
        p.put(out, dest);
        break;
    }
}

void say(textout *out, outlet dest, message m, const piece *pieces)
{
    const char *s = messagetext(m, dest.set);
    for (;;) {
        const char *run = s;
        // Compared unsigned, so that bytes from 0x80 up count as text where char is signed. The
        // run stops at a marker or at the closing NUL.
        while (static_cast<unsigned char>(*s) >= messagepieces)
            s++;
        textput(out, run, static_cast<size_t>(s - run));
        if (*s == '\0')
            break;
        // Markers count from 1, as 0 ends the text: byte 2 puts pieces[1]. A text with markers
        // therefore needs an array that reaches its highest one, never the default nullptr.
        putpiece(out, dest, pieces[*s - 1]);
        s++;
    }
}

void sayline(textout *out, outlet dest, message m, const piece *pieces)
{
    say(out, dest, m, pieces);
    textput(out, "\n", 1);
}

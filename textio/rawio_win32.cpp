// The Windows side works on descriptors in binary mode, so that the C
// runtime converts nothing and the text streams above give the same bytes
// as on any other platform. File names are UTF-16 here: they are opened
// wide, and shown in the ANSI code page where output is bytes. A console
// is written in UTF-16 (WriteConsoleW), so that it shows the program's
// texts and the names the user typed whatever its code page.
#include "rawio_win32.h"
#include "rawio.h"
#include "rawwriteall.h"
#include "wtf8.h"

#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// The command line's arguments are taken as they are: the runtime must not
// expand wildcards in them.
extern "C" {
int _dowildcard = 0;
}

// UTF-16 units in the longest command line, and so in the longest path.
constexpr size_t maxwide = 32768;

// Each unit takes at most three bytes, and each argument's NUL stands for
// at least one unit of the command line (a blank between arguments).
static char argbytes[4 * maxwide];
static char *argvbytes[maxwide + 1];

// Writes the WTF-8 form of the n units at w to out, which has room for
// 3 * n + 1 bytes; returns the bytes written, the NUL not counted.
static size_t towtf8(const wchar_t *w, size_t n, char *out)
{
    char *o = out;
    for (const wchar_t *end = w + n; w < end; w++) {
        unsigned u = static_cast<unsigned short>(*w);
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
        } else if (u < 0x800) {
            *o++ = static_cast<char>(0xc0 | u >> 6);
            *o++ = static_cast<char>(0x80 | (u & 0x3f));
        } else if (u >= 0xd800 && u < 0xdc00 && w + 1 < end && w[1] >= 0xdc00 && w[1] < 0xe000) {
            // A surrogate pair: one code point past U+FFFF.
            unsigned cp = 0x10000 + ((u - 0xd800) << 10) + (static_cast<unsigned>(w[1]) - 0xdc00);
            w++;
            *o++ = static_cast<char>(0xf0 | cp >> 18);
            *o++ = static_cast<char>(0x80 | (cp >> 12 & 0x3f));
            *o++ = static_cast<char>(0x80 | (cp >> 6 & 0x3f));
            *o++ = static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            // Any other unit, a surrogate on its own included.
            *o++ = static_cast<char>(0xe0 | u >> 12);
            *o++ = static_cast<char>(0x80 | (u >> 6 & 0x3f));
            *o++ = static_cast<char>(0x80 | (u & 0x3f));
        }
    }
    *o = '\0';
    return static_cast<size_t>(o - out);
}

// The UTF-16 units of the WTF-8 string s, into out (room units, NUL
// included); returns 0 when s is no such string or does not fit.
static int fromwtf8(const char *s, wchar_t *out, size_t room)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    size_t n = strlen(s);
    size_t units = 0;
    wtf8decoder d = {};
    // A piece at a time, so that the room is checked exactly however many
    // bytes each unit takes.
    constexpr size_t piece = 64;
    while (n > 0) {
        wchar_t part[piece + 1];
        size_t take = n < piece ? n : piece;
        size_t made = wtf8decode(&d, p, take, part);
        if (units + made >= room)
            return 0;
        memcpy(out + units, part, made * sizeof *part);
        units += made;
        p += take;
        n -= take;
    }
    out[units] = 0;
    return !d.bad && d.more == 0;
}

char **rawargs(int *argc, wchar_t **wargv)
{
    char *at = argbytes;
    int i = 0;
    for (; i < *argc && static_cast<size_t>(i) < maxwide; i++) {
        size_t units = wcslen(wargv[i]);
        // The command line's own limit keeps this from happening.
        if (units > maxwide || 3 * units + 1 > static_cast<size_t>(argbytes + sizeof argbytes - at))
            break;
        argvbytes[i] = at;
        at += towtf8(wargv[i], units, at) + 1;
    }
    // Should the loop stop early, the count still matches what is there.
    *argc = i;
    argvbytes[i] = nullptr;
    return argvbytes;
}

// The UTF-16 name that the WTF-8 path stands for, or nullptr when it
// stands for none; good until the next call.
static const wchar_t *widepath(const char *path)
{
    static wchar_t wide[maxwide];
    return fromwtf8(path, wide, maxwide) ? wide : nullptr;
}

int rawopen(const char *path)
{
    const wchar_t *wide = widepath(path);
    if (wide == nullptr)
        return -1;
    return _wopen(wide, _O_RDONLY | _O_BINARY);
}

// The standard streams found to be consoles, and for each the UTF-8 that
// rawwrite decodes for it, a character cut in two by a buffer's end held
// until the next write.
static struct {
    int on;
    wtf8decoder decoder;
} consoles[3];

screen rawstartscreen(int fd)
{
    if (fd < 0 || fd > 2)
        return screen::none;
    DWORD mode;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    consoles[fd].on = h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
    return consoles[fd].on ? screen::utf8 : screen::none;
}

const char *rawshowpath(const char *path, screen sc)
{
    // A console shows the name as the user gave it.
    if (sc != screen::none)
        return path;
    // A DBCS code page takes two bytes a unit; UTF-8 up to three.
    static char shown[3 * maxwide + 1];
    const wchar_t *wide = widepath(path);
    if (wide == nullptr)
        return path;
    // Without WC_NO_BEST_FIT_CHARS a character the code page lacks would
    // be shown as a look-alike, naming a file the user did not give. UTF-8
    // as the code page holds every character and takes neither option.
    bool utf8 = GetACP() == CP_UTF8;
    DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    if (WideCharToMultiByte(CP_ACP, flags, wide, -1, shown, sizeof shown, utf8 ? nullptr : "?",
                            nullptr) == 0)
        return path;
    return shown;
}

// The console reads the file's bytes in its output code page: a single
// byte, or in a DBCS code page a lead byte and the byte after it, is one
// character. What the code page cannot read (a lone lead byte, a byte it
// leaves undefined) and what reads as a control is escaped byte by byte;
// the rest goes out as the UTF-8 of the character it reads as.
size_t rawscreenbytes(screen sc, const unsigned char *s, size_t n, char *out, size_t room,
                      size_t *made)
{
    UINT cp = GetConsoleOutputCP();
    CPINFO info;
    if (cp == CP_UTF8 || !GetCPInfo(cp, &info))
        return textescape(sc, s, n, out, room, made);
    char *o = out;
    size_t i = 0;
    while (i < n) {
        // Either form of a character takes at most four bytes: its lead
        // byte escaped, or up to three bytes of UTF-8 and towtf8's NUL.
        if (static_cast<size_t>(out + room - o) < textescapedbyte)
            break;
        const char *c = reinterpret_cast<const char *>(s + i);
        wchar_t w[2];
        int units = 0;
        size_t len = 1;
        if (info.MaxCharSize == 2 && i + 1 < n && IsDBCSLeadByteEx(cp, s[i])) {
            units = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, c, 2, w, 2);
            len = 2;
        }
        // A pair the code page cannot read leaves its lead byte alone, and
        // the byte after it is looked at afresh.
        if (units != 1) {
            units = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, c, 1, w, 2);
            len = 1;
        }
        if (units == 1 && !textcontrol(static_cast<unsigned short>(w[0])))
            o += towtf8(w, 1, o);
        else
            o = textescapebyte(o, s[i]);
        i += len;
    }
    *made = static_cast<size_t>(o - out);
    return i;
}

long rawread(int fd, void *buf, size_t n)
{
    // _read takes an unsigned int count; callers never ask for more than
    // a block, far below that limit.
    return _read(fd, buf, static_cast<unsigned int>(n));
}

// Writes UTF-8 to a console as the UTF-16 it stands for.
static int consolewrite(int fd, const char *buf, size_t n)
{
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    auto put = [h](const wchar_t *w, size_t count) -> long {
        DWORD done = 0;
        if (!WriteConsoleW(h, w, static_cast<DWORD>(count), &done, nullptr))
            return -1;
        return static_cast<long>(done);
    };
    constexpr size_t piece = 4096;
    wchar_t wide[piece + 1];
    const unsigned char *p = reinterpret_cast<const unsigned char *>(buf);
    while (n > 0) {
        size_t take = n < piece ? n : piece;
        // A line end's CR and LF go to the console in one write: written
        // apart, a console may take them as two moves.
        if (take < n && p[take - 1] == '\r')
            take--;
        size_t units = wtf8decode(&consoles[fd].decoder, p, take, wide);
        if (!rawwriteall(put, wide, units))
            return 0;
        p += take;
        n -= take;
    }
    return 1;
}

int rawwrite(int fd, const void *buf, size_t n)
{
    if (fd >= 0 && fd <= 2 && consoles[fd].on)
        return consolewrite(fd, static_cast<const char *>(buf), n);
    // The runtime opens the standard streams in text mode, which would
    // turn each CR LF we write into CR CR LF. Writes are few (a buffer at
    // a time), so the mode is simply set before each one.
    _setmode(fd, _O_BINARY);
    // _write takes an unsigned int count; a buffer is far below its limit.
    auto put = [fd](const char *p, size_t count) -> long {
        return _write(fd, p, static_cast<unsigned int>(count));
    };
    return rawwriteall(put, static_cast<const char *>(buf), n);
}

void rawclose(int fd)
{
    _close(fd);
}

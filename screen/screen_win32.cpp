// A Windows console is written in UTF-16 (see rawio_win32.cpp), so it
// shows the program's texts and a path as typed whatever its code page;
// bytes from the file are shown as its output code page reads them. Redirected output gets the
// path in the ANSI code page, as a program that takes its arguments in
// that code page would print it.
#include "../charset/codepage.h"
#include "../charset/escape.h"
#include "../stream/rawio.h"
#include "../stream/rawio_win32.h"
#include "platform.h"

#include <io.h>
#include <windows.h>

outlet outletask(int fd)
{
    if (fd < 0 || fd > 2 || !rawisscreen(fd))
        return fileorpipe;
    // Japanese where the console's code page is Japanese or UTF-8; else
    // its fonts most likely have no Japanese glyphs, and it gets English.
    // (What goes to a console goes in UTF-16: see rawio_win32.cpp.)
    UINT cp = GetConsoleOutputCP();
    return {medium::console, cp == 932 || cp == CP_UTF8 ? charset::utf8 : charset::ascii};
}

// The console's output code page, through the system's calls.
namespace
{
struct consolecodepage {
    UINT cp;
    bool dbcs;

    bool lead(unsigned char b) const
    {
        return dbcs && IsDBCSLeadByteEx(cp, b);
    }
    long decode(const unsigned char *s, size_t len) const
    {
        wchar_t w[2];
        int units = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, reinterpret_cast<const char *>(s),
                                        static_cast<int>(len), w, 2);
        return units == 1 ? static_cast<long>(static_cast<unsigned short>(w[0])) : -1;
    }
};
} // namespace

// The console's output code page into *cp; false when it reads UTF-8, or
// cannot be told, and bytes from the file are shown as UTF-8 is.
static bool consoleoutputcp(consolecodepage *cp)
{
    UINT id = GetConsoleOutputCP();
    CPINFO info;
    if (id == CP_UTF8 || !GetCPInfo(id, &info))
        return false;
    *cp = {id, info.MaxCharSize == 2};
    return true;
}

size_t escapefilebytes(outlet dest, const unsigned char *s, size_t n, char *out, size_t room,
                       size_t *made)
{
    if (dest.on != medium::console)
        return escapebytes(setof(dest.set).read, false, s, n, out, room, made);
    consolecodepage cp;
    if (!consoleoutputcp(&cp))
        return escapebytes(utf8shown, false, s, n, out, room, made);
    return showcodepage(cp, s, n, out, room, made);
}

charset showreads(outlet dest)
{
    if (dest.on != medium::console)
        return isscreen(dest) ? dest.set : charset::ascii;
    UINT cp = GetConsoleOutputCP();
    return cp == 932 ? charset::sjis : cp == CP_UTF8 ? charset::utf8 : charset::ascii;
}

bool showsync(outlet dest, unsigned char b)
{
    if (dest.on != medium::console)
        return setof(dest.set).begins(b);
    consolecodepage cp;
    if (!consoleoutputcp(&cp))
        return utf8begins(b);
    // A trail byte of any double-byte code page is 0x40 or above.
    return !cp.dbcs || b < 0x40;
}

size_t showunit(outlet dest, const unsigned char *s, size_t n, char *o, size_t *made, int *width)
{
    if (dest.on != medium::console)
        return showchar(setof(dest.set).read, false, s, n, o, made, width);
    consolecodepage cp;
    if (!consoleoutputcp(&cp))
        return showchar(utf8shown, false, s, n, o, made, width);
    return codepagechar(cp, s, n, o, made, width);
}

// The path as typed (WTF-8): a lone surrogate in it is no UTF-8, and shows
// by its bytes; a backslash is the separator, and stays.
size_t escapepathbytes(outlet, const unsigned char *s, size_t n, char *out, size_t room,
                       size_t *made)
{
    return escapebytes(utf8shown, true, s, n, out, room, made);
}

const char *pathform(const char *path, outlet dest)
{
    // A console shows the name as the user gave it.
    if (isscreen(dest))
        return path;
    // A DBCS code page takes two bytes a unit; UTF-8 up to three.
    static char ansi[3 * rawmaxwide + 1];
    const wchar_t *wide = rawwidepath(path);
    if (wide == nullptr)
        return path;
    // Without WC_NO_BEST_FIT_CHARS a character the code page lacks would
    // be shown as a look-alike, naming a file the user did not give. UTF-8
    // as the code page holds every character and takes neither option.
    bool utf8 = GetACP() == CP_UTF8;
    DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    if (WideCharToMultiByte(CP_ACP, flags, wide, -1, ansi, sizeof ansi, utf8 ? nullptr : "?",
                            nullptr) == 0)
        return path;
    return ansi;
}

// A Windows console is written in UTF-16, so it shows the program's texts
// and a path as typed whatever its code page; bytes from the file are
// shown as its output code page reads them. Redirected output gets the
// path in the ANSI code page, as a program that takes its arguments in
// that code page would print it.
#include "../stream/rawio.h"
#include "../stream/rawio_win32.h"
#include "codepage.h"
#include "escape.h"
#include "platform.h"

#include <windows.h>

screen screenask(int fd)
{
    return rawisscreen(fd) ? screen::console : screen::none;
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

size_t showfilebytes(screen, const unsigned char *s, size_t n, char *out, size_t room, size_t *made)
{
    UINT cp = GetConsoleOutputCP();
    CPINFO info;
    if (cp == CP_UTF8 || !GetCPInfo(cp, &info))
        return escapebytes(charset::utf8, false, s, n, out, room, made);
    return showcodepage(consolecodepage{cp, info.MaxCharSize == 2}, s, n, out, room, made);
}

// The path as typed (WTF-8): a lone surrogate in it is no UTF-8, and shows
// by its bytes; a backslash is the separator, and stays.
size_t showpathbytes(screen, const unsigned char *s, size_t n, char *out, size_t room, size_t *made)
{
    return escapebytes(charset::utf8, true, s, n, out, room, made);
}

const char *pathbytes(const char *path, screen sc)
{
    // A console shows the name as the user gave it.
    if (sc != screen::none)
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

// The Windows side works on descriptors in binary mode, so that the C
// runtime converts nothing and the text streams above give the same bytes
// as on any other platform. File names are UTF-16 here: they are opened
// wide. A console is written in UTF-16.
#include "rawio_win32.h"
#include "../charset/wtf8.h"
#include "rawio.h"
#include "rawwriteall.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// The command line's arguments are taken as they are: the runtime must not
// expand wildcards in them.
extern "C" {
int _dowildcard = 0;
}

// Each unit takes at most three bytes, and each argument's NUL stands for
// at least one unit of the command line (a blank between arguments).
static char argbytes[4 * rawmaxwide];
static char *argvbytes[rawmaxwide + 1];

char **rawargs(int *argc, wchar_t **wargv)
{
    char *at = argbytes;
    int i = 0;
    for (; i < *argc && static_cast<size_t>(i) < rawmaxwide; i++) {
        size_t units = wcslen(wargv[i]);
        // The command line's own limit keeps this from happening.
        if (units > rawmaxwide ||
            3 * units + 1 > static_cast<size_t>(argbytes + sizeof argbytes - at))
            break;
        argvbytes[i] = at;
        at += towtf8(wargv[i], units, at) + 1;
    }
    // Should the loop stop early, the count still matches what is there.
    *argc = i;
    argvbytes[i] = nullptr;
    return argvbytes;
}

const wchar_t *rawwidepath(const char *path)
{
    static wchar_t wide[rawmaxwide];
    return fromwtf8(path, wide, rawmaxwide) ? wide : nullptr;
}

int rawopen(const char *path)
{
    const wchar_t *wide = rawwidepath(path);
    if (wide == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return _wopen(wide, _O_RDONLY | _O_BINARY);
}

int rawisscreen(int fd)
{
    DWORD mode;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

long rawread(int fd, void *buf, size_t n)
{
    // _read takes an unsigned int count; callers never ask for more than
    // a block, far below that limit.
    return _read(fd, buf, static_cast<unsigned int>(n));
}

// A console takes characters, not bytes: what the program writes to one
// is UTF-8 (WTF-8, for a path as the system gave it), written to it as the
// UTF-16 it stands for, whatever the console's code page. For each
// standard stream, whether it is a console (asked at its first write),
// and the UTF-8 a character cut in two by a buffer's end leaves until the
// next write.
static struct {
    bool asked, console;
    wtf8decoder decoder;
} standard[3];

static int consolewrite(int fd, const unsigned char *p, size_t n)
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
    while (n > 0) {
        size_t take = n < piece ? n : piece;
        // A line end's CR and LF go to the console in one write: written
        // apart, a console may take them as two moves.
        if (take < n && p[take - 1] == '\r')
            take--;
        size_t units = wtf8decode(&standard[fd].decoder, p, take, wide);
        if (!rawwriteall(put, wide, units))
            return 0;
        p += take;
        n -= take;
    }
    return 1;
}

int rawwrite(int fd, const void *buf, size_t n)
{
    if (fd >= 0 && fd < 3) {
        if (!standard[fd].asked) {
            standard[fd].console = rawisscreen(fd) != 0;
            standard[fd].asked = true;
        }
        if (standard[fd].console)
            return consolewrite(fd, static_cast<const unsigned char *>(buf), n);
    }
    // The runtime opens the standard streams in text mode, which would
    // turn each CR LF we write into CR CR LF. Writes are few (a buffer at
    // a time), so the mode is simply set before each one.
    _setmode(fd, _O_BINARY);
    // _write takes an unsigned int count and returns an int: a call is
    // given at most 1 GiB, and the loop hands it the rest.
    auto put = [fd](const char *p, size_t count) -> long {
        unsigned int ask = count > 1u << 30 ? 1u << 30 : static_cast<unsigned int>(count);
        return _write(fd, p, ask);
    };
    return rawwriteall(put, static_cast<const char *>(buf), n);
}

void rawclose(int fd)
{
    _close(fd);
}

size_t rawfolderpart(const char *path)
{
    // Up to the last separator, or past a drive's colon.
    const char *base = path;
    for (const char *p = path; *p != '\0'; p++) {
        if (*p == '\\' || *p == '/' || (p == path + 1 && *p == ':'))
            base = p + 1;
    }
    return static_cast<size_t>(base - path);
}

// The open folder, and the path of an entry in it: the folder's part as
// given (folderunits units), then the entry's name. (Only a folder that
// opened is closed.)
static struct {
    HANDLE find;
    bool first; // entry holds the first name, not yet handed out
    WIN32_FIND_DATAW entry;
    char name[rawnamemost + 1];
    wchar_t path[rawmaxwide];
    size_t folderunits;
} folder;

int rawfolderopen(const char *name)
{
    static char pattern[4 * rawmaxwide];
    size_t n = strlen(name);
    if (n + 2 > sizeof pattern)
        return 0;
    memcpy(pattern, name, n);
    memcpy(pattern + n, "*", 2);
    const wchar_t *wide = rawwidepath(pattern);
    if (wide == nullptr)
        return 0;
    // Less the '*': the folder's part, to which an entry's name is added.
    size_t units = wcslen(wide);
    wmemcpy(folder.path, wide, units - 1);
    folder.folderunits = units - 1;
    folder.find = FindFirstFileW(wide, &folder.entry);
    folder.first = true;
    return folder.find != INVALID_HANDLE_VALUE;
}

const char *rawfoldernext()
{
    if (!folder.first && !FindNextFileW(folder.find, &folder.entry))
        return nullptr;
    folder.first = false;
    size_t units = wcsnlen(folder.entry.cFileName, MAX_PATH);
    towtf8(folder.entry.cFileName, units, folder.name);
    return folder.name;
}

int rawfolderfile()
{
    // The find data tells a folder, and a link to one, at no cost; an open
    // as rawopen makes it tells the rest. A device (a name such as "CON"
    // names the console in any folder) is no file.
    if ((folder.entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return 0;
    size_t units = wcsnlen(folder.entry.cFileName, MAX_PATH);
    if (folder.folderunits + units + 1 > rawmaxwide)
        return 0;
    wmemcpy(folder.path + folder.folderunits, folder.entry.cFileName, units);
    folder.path[folder.folderunits + units] = L'\0';
    int fd = _wopen(folder.path, _O_RDONLY | _O_BINARY);
    if (fd < 0)
        return 0;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    bool disk = h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK;
    _close(fd);
    return disk;
}

void rawfolderclose()
{
    FindClose(folder.find);
}

// The Windows side works on descriptors in binary mode, so that the C
// runtime converts nothing and the text streams above give the same bytes
// as on any other platform. File names are UTF-16 here: they are opened
// wide. (A console is written through a writer of screen/'s own.)
#include "rawio_win32.h"
#include "../charset/wtf8.h"
#include "rawio.h"
#include "rawsibling.h"
#include "rawwriteall.h"

#include <cerrno>
#include <cstring>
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

int rawwrite(int fd, const void *buf, size_t n)
{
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

int rawsibling(const char *path, char *out, size_t room)
{
    // The folder: up to the last separator, or past a drive's colon.
    const char *base = path;
    for (const char *p = path; *p != '\0'; p++) {
        if (*p == '\\' || *p == '/' || (p == path + 1 && *p == ':'))
            base = p + 1;
    }
    size_t folderlen = static_cast<size_t>(base - path);
    size_t baselen = strlen(base);
    static char pattern[4 * rawmaxwide];
    if (folderlen + 2 > sizeof pattern)
        return 0;
    memcpy(pattern, path, folderlen);
    memcpy(pattern + folderlen, "*", 2);
    const wchar_t *wide = rawwidepath(pattern);
    WIN32_FIND_DATAW entry;
    HANDLE find = wide != nullptr ? FindFirstFileW(wide, &entry) : INVALID_HANDLE_VALUE;
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    // A name is at most MAX_PATH units, each three bytes or fewer.
    static char best[3 * MAX_PATH + 1];
    char name[3 * MAX_PATH + 1];
    bool found = false;
    int seen = 0;
    do {
        size_t units = wcsnlen(entry.cFileName, MAX_PATH);
        size_t n = towtf8(entry.cFileName, units, name);
        if (rawnearname(name, n, base, baselen) && (!found || strcmp(name, best) < 0)) {
            memcpy(best, name, n + 1);
            found = true;
        }
    } while (++seen < rawsiblingscan && FindNextFileW(find, &entry));
    FindClose(find);
    size_t bestlen = strlen(best);
    if (!found || folderlen + bestlen + 1 > room)
        return 0;
    memcpy(out, path, folderlen);
    memcpy(out + folderlen, best, bestlen + 1);
    return 1;
}

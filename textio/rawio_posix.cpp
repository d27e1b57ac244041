#include "rawio_posix.h"
#include "rawio.h"
#include "rawwriteall.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

// A file of 2 GiB or more must open and read on a 32-bit system too.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

int rawopen(const char *path)
{
    return open(path, O_RDONLY | O_CLOEXEC);
}

// The character set of a locale name, language[_territory][.set][@modifier],
// is the part after a '.' that comes before any '@', up to the '@' or the
// end. Like the C library, it is compared without case and with every
// byte that is no letter or digit ignored.
int rawutf8locale(const char *lcall, const char *lcctype, const char *lang)
{
    const char *name = lcall;
    if (name == nullptr || *name == '\0')
        name = lcctype;
    if (name == nullptr || *name == '\0')
        name = lang;
    if (name == nullptr)
        return 0;
    const char *p = name;
    while (*p != '\0' && *p != '.' && *p != '@')
        p++;
    if (*p != '.')
        return 0;
    const char *want = "utf8";
    for (p++; *p != '\0' && *p != '@'; p++) {
        char c = *p;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9'))
            continue;
        if (*want == '\0' || c != *want)
            return 0;
        want++;
    }
    return *want == '\0';
}

screen rawstartscreen(int fd)
{
    if (!isatty(fd))
        return screen::none;
    // The locale is read from the environment rather than set: the
    // program sets no locale, and setting one only to ask this would cost
    // more than the rest of a short run.
    return rawutf8locale(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG")) ? screen::utf8
                                                                               : screen::bytes;
}

const char *rawshowpath(const char *path, screen)
{
    return path;
}

// A terminal is given the file's bytes themselves.
size_t rawscreenbytes(screen sc, const unsigned char *s, size_t n, char *out, size_t room,
                      size_t *made)
{
    return textescape(sc, s, n, out, room, made);
}

long rawread(int fd, void *buf, size_t n)
{
    for (;;) {
        ssize_t got = read(fd, buf, n);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno != EINTR)
            return -1;
    }
}

int rawwrite(int fd, const void *buf, size_t n)
{
    auto put = [fd](const char *p, size_t count) -> long {
        for (;;) {
            ssize_t wrote = write(fd, p, count);
            if (wrote >= 0 || errno != EINTR)
                return static_cast<long>(wrote);
        }
    };
    return rawwriteall(put, static_cast<const char *>(buf), n);
}

void rawclose(int fd)
{
    close(fd);
}

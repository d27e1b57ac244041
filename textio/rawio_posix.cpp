#include "rawio_posix.h"
#include "rawio.h"
#include "rawwriteall.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int rawopen(const char *path)
{
    return open(path, O_RDONLY | O_CLOEXEC);
}

int rawutf8locale(const char *lcall, const char *lcctype, const char *lang)
{
    const char *name = lcall;
    if (name == nullptr || *name == '\0')
        name = lcctype;
    if (name == nullptr || *name == '\0')
        name = lang;
    if (name == nullptr)
        return 0;
    const char *set = strchr(name, '.');
    if (set == nullptr)
        return 0;
    // The set, blind to case and '-', must be exactly "utf8".
    const char *want = "utf8";
    for (const char *p = set + 1; *p != '\0' && *p != '@'; p++) {
        if (*p == '-')
            continue;
        char c = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
        if (*want == '\0' || c != *want)
            return 0;
        want++;
    }
    return *want == '\0';
}

int rawutf8screen(int fd)
{
    // The locale is read from the environment rather than set: the
    // program sets no locale, and setting one only to ask this would cost
    // more than the rest of a short run.
    return isatty(fd) && rawutf8locale(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
}

const char *rawshowpath(const char *path, int)
{
    return path;
}

// A terminal takes the bytes of a name or a path as they are, whatever
// its character set.
const char *rawscreenbytes(const char *s, size_t n, size_t *shown)
{
    *shown = n;
    return s;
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

#include "rawio.h"
#include "rawwriteall.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

// A file of 2 GiB or more must open and read on a 32-bit system too.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

int rawopen(const char *path)
{
    return open(path, O_RDONLY | O_CLOEXEC);
}

int rawisscreen(int fd)
{
    return isatty(fd);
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

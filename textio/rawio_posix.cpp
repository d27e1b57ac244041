#include "rawio.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int rawopen(const char *path)
{
    return open(path, O_RDONLY | O_CLOEXEC);
}

const char *rawshowpath(const char *path)
{
    return path;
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
    const char *p = static_cast<const char *>(buf);
    while (n > 0) {
        ssize_t put = write(fd, p, n);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would be asked again forever.
        if (put <= 0)
            return 0;
        p += put;
        n -= static_cast<size_t>(put);
    }
    return 1;
}

void rawclose(int fd)
{
    close(fd);
}

#include "rawio.h"
#include "rawwriteall.h"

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

// The Windows side works on descriptors in binary mode, so that the C
// runtime converts nothing and the text streams above give the same bytes
// as on any other platform.
#include "rawio.h"

#include <fcntl.h>
#include <io.h>

// The command line's arguments are taken as they are: the runtime must not
// expand wildcards in them.
extern "C" {
int _dowildcard = 0;
}

int rawopen(const char *path)
{
    return _open(path, _O_RDONLY | _O_BINARY);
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
    const char *p = static_cast<const char *>(buf);
    while (n > 0) {
        int put = _write(fd, p, static_cast<unsigned int>(n));
        if (put <= 0)
            return 0;
        p += put;
        n -= static_cast<size_t>(put);
    }
    return 1;
}

void rawclose(int fd)
{
    _close(fd);
}

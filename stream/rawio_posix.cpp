#include "rawio.h"
#include "rawwriteall.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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
    // A write may take fewer bytes than asked, so put hands back the count rather than plain
    // success.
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

size_t rawfolderpart(const char *path)
{
    const char *slash = strrchr(path, '/');
    return slash != nullptr ? static_cast<size_t>(slash + 1 - path) : 0;
}

// The open folder, read with getdents64 into a buffer of our own: opendir
// would allocate one. (Zero at the start, so that it costs nothing until
// a look-up uses it; only a folder that opened is closed.) The entry last
// handed out is kept by its name and its type.
static struct {
    int fd;
    unsigned char buf[32 * 1024];
    size_t at, end;
    const char *name;
    unsigned char type;
} folder;

int rawfolderopen(const char *name)
{
    folder.fd = open(*name != '\0' ? name : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folder.at = folder.end = 0;
    folder.name = nullptr;
    return folder.fd >= 0;
}

const char *rawfoldernext()
{
    if (folder.at >= folder.end) {
        ssize_t got = getdents64(folder.fd, folder.buf, sizeof folder.buf);
        if (got <= 0) {
            folder.name = nullptr;
            return nullptr;
        }
        folder.at = 0;
        folder.end = static_cast<size_t>(got);
    }
    // The records are dirent64s, each d_reclen bytes long; the name is
    // NUL-ended within it.
    dirent64 entry;
    size_t head = offsetof(dirent64, d_name);
    memcpy(&entry, folder.buf + folder.at, head);
    folder.name = reinterpret_cast<const char *>(folder.buf + folder.at + head);
    folder.type = entry.d_type;
    folder.at += entry.d_reclen;
    return folder.name;
}

int rawfolderfile()
{
    if (folder.name == nullptr)
        return 0;
    // The entry's own type tells a folder, a FIFO or a device at no cost;
    // where a link leads, or what a file system that does not say holds,
    // is asked before the open, which must not reach a FIFO or a device.
    struct stat st;
    if (folder.type != DT_REG) {
        if (folder.type != DT_LNK && folder.type != DT_UNKNOWN)
            return 0;
        if (fstatat(folder.fd, folder.name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            return 0;
    }
    // O_NONBLOCK and the fstat after it: the entry may have become a FIFO
    // since.
    int fd = openat(folder.fd, folder.name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return regular;
}

void rawfolderclose()
{
    close(folder.fd);
}

/*
 * Does the byte-level work with direct POSIX calls on descriptors, adding no buffer of its own.
 * Reads and writes that a signal interrupts before any byte moves start over. The folder search
 * works in static buffers, so calls to it must not overlap.
 */
#include "rawio.h"
#include "rawsibling.h"
#include "rawwriteall.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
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

int rawsibling(const char *path, char *out, size_t room)
{
    const char *slash = strrchr(path, '/');
    const char *base = slash != nullptr ? slash + 1 : path;
    size_t baselen = strlen(base);
    // The folder as the path names it, its last slash kept ("/" stays
    // "/"), or the current one.
    static char folder[4096];
    // "logs/a.TXT" gives 5 and the base "a.TXT"; a path with no slash gives 0, and "." is opened.
    size_t folderlen = static_cast<size_t>(base - path);
    if (folderlen + 1 > sizeof folder)
        return 0;
    memcpy(folder, path, folderlen);
    folder[folderlen] = '\0';
    DIR *dir = opendir(folderlen > 0 ? folder : ".");
    if (dir == nullptr)
        return 0;
    static char best[sizeof(dirent::d_name)];
    bool found = false;
    int seen = 0;
    while (seen++ < rawsiblingscan) {
        const dirent *e = readdir(dir);
        if (e == nullptr)
            break;
        // Keeping the lowest name makes the choice among the entries scanned independent of
        // readdir's order. It is copied because a later readdir may overwrite the entry.
        if (rawnearname(e->d_name, strlen(e->d_name), base, baselen) &&
            (!found || strcmp(e->d_name, best) < 0)) {
            strcpy(best, e->d_name);
            found = true;
        }
    }
    closedir(dir);
    size_t bestlen = strlen(best);
    // best outlives the call and may hold an earlier result, so found decides.
    if (!found || folderlen + bestlen + 1 > room)
        return 0;
    memcpy(out, path, folderlen);
    memcpy(out + folderlen, best, bestlen + 1);
    return 1;
}

#include "system.h"

#include "stream/rawio.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Bytes a pipe to standard input holds, where the system lets it be set:
// a buffer of 50 MB comes through a pipe of 64 KiB in a thousand wake-ups.
constexpr int pipebytes = 1024 * 1024;

void systemstart()
{
    signal(SIGPIPE, SIG_IGN);
#ifdef F_SETPIPE_SZ
    // Not a pipe, or a size the system refuses: the size stays.
    (void)fcntl(0, F_SETPIPE_SZ, pipebytes);
#endif
}

long stdinread(void *, char *buf, size_t n)
{
    for (;;) {
        ssize_t got = read(0, buf, n);
        if (got >= 0 || errno != EINTR)
            return static_cast<long>(got);
    }
}

bool stdoutwrite(void *, const char *buf, size_t n)
{
    return rawwrite(rawstdout, buf, n) != 0;
}

bool systemreadfile(const std::string &path, std::string *out)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok =
        fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= filemost;
    out->clear();
    if (ok)
        out->reserve(static_cast<size_t>(st.st_size));
    char buf[64 * 1024];
    while (ok) {
        ssize_t got = read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (out->size() + static_cast<size_t>(got) > filemost) {
            ok = false;
            break;
        }
        out->append(buf, static_cast<size_t>(got));
    }
    close(fd);
    return ok;
}

std::string systempath(const std::string &uripath)
{
    return uripath;
}

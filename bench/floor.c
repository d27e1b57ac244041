/* The least a run of qoblist on a small file could cost: a static program
 * that opens the file, reads it through, and writes as many bytes as the
 * listing has. Start-up, the system calls and the pages they touch are what
 * remains of a run once reading and listing cost nothing.
 *
 * Usage: floor FILE BYTES */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

static char buf[16384];

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0)
        return 1;
    while (read(fd, buf, sizeof buf) > 0) {
    }
    close(fd);
    for (long left = atol(argv[2]); left > 0;) {
        long n = left < (long)sizeof buf ? left : (long)sizeof buf;
        if (write(1, buf, (size_t)n) != n)
            return 1;
        left -= n;
    }
    return 0;
}

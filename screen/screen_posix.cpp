// A POSIX system shows text on a terminal, in the character set its locale
// names.
#include "../charset/escape.h"
#include "../stream/rawio.h"
#include "platform.h"

#include <cstdlib>

outlet outletask(int fd)
{
    if (!rawisscreen(fd))
        return fileorpipe;
    // The locale is read from the environment rather than set: the
    // program sets no locale, and setting one only to ask this would cost
    // more than the rest of a short run.
    return terminal(localecharset(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG")));
}

size_t escapefilebytes(outlet dest, const unsigned char *s, size_t n, char *out, size_t room,
                       size_t *made)
{
    return escapebytes(setof(dest.set).read, false, s, n, out, room, made);
}

size_t showunit(outlet dest, const unsigned char *s, size_t n, char *o, size_t *made, int *width)
{
    return showchar(setof(dest.set).read, false, s, n, o, made, width);
}

charset showreads(outlet dest)
{
    return isscreen(dest) ? dest.set : charset::ascii;
}

bool showsync(outlet dest, unsigned char b)
{
    return setof(dest.set).begins(b);
}

// A path is bytes as the file's are.
size_t escapepathbytes(outlet dest, const unsigned char *s, size_t n, char *out, size_t room,
                       size_t *made)
{
    return escapefilebytes(dest, s, n, out, room, made);
}

const char *pathform(const char *path, outlet)
{
    return path;
}

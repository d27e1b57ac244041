// A POSIX system shows text on a terminal, in the character set its locale
// names.
#include "../stream/rawio.h"
#include "escape.h"
#include "platform.h"

#include <cstdlib>

screen screenask(int fd)
{
    if (!rawisscreen(fd))
        return screen::none;
    // The locale is read from the environment rather than set: the
    // program sets no locale, and setting one only to ask this would cost
    // more than the rest of a short run.
    return localescreen(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
}

static charset setof(screen sc)
{
    switch (sc) {
    case screen::eucjp:
        return charset::eucjp;
    case screen::sjis:
        return charset::sjis;
    case screen::ascii:
        return charset::ascii;
    default:
        return charset::utf8;
    }
}

size_t showfilebytes(screen sc, const unsigned char *s, size_t n, char *out, size_t room,
                     size_t *made)
{
    return escapebytes(setof(sc), false, s, n, out, room, made);
}

// A path is bytes as the file's are.
size_t showpathbytes(screen sc, const unsigned char *s, size_t n, char *out, size_t room,
                     size_t *made)
{
    return showfilebytes(sc, s, n, out, room, made);
}

const char *pathbytes(const char *path, screen)
{
    return path;
}

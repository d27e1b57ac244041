#include "screen.h"

#include "platform.h"

#include <cstring>

// The standard streams: whether each has been asked, and what it is shown
// on.
static struct {
    const textout *out;
    bool asked;
    screen sc;
} streams[] = {{&textstdout, false, screen::none}, {&textstderr, false, screen::none}};

screen screenof(const textout *out)
{
    for (auto &s : streams) {
        if (s.out == out) {
            if (!s.asked) {
                s.sc = screenask(out->fd);
                s.asked = true;
            }
            return s.sc;
        }
    }
    return screenask(out->fd);
}

void screenset(const textout *out, screen sc)
{
    for (auto &s : streams) {
        if (s.out == out) {
            s.sc = sc;
            s.asked = true;
        }
    }
}

void screenforget()
{
    for (auto &s : streams)
        s.asked = false;
}

// The name of a locale's character set, as the C library compares it:
// lower case, letters and digits only. Returns 0 when it does not fit.
static int setname(const char *locale, char *out, size_t room)
{
    const char *p = locale;
    while (*p != '\0' && *p != '.' && *p != '@')
        p++;
    size_t n = 0;
    if (*p == '.') {
        for (p++; *p != '\0' && *p != '@'; p++) {
            char c = *p;
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            else if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9'))
                continue;
            if (n + 1 >= room)
                return 0;
            out[n++] = c;
        }
    }
    out[n] = '\0';
    return 1;
}

screen localescreen(const char *lcall, const char *lcctype, const char *lang)
{
    const char *name = lcall;
    if (name == nullptr || *name == '\0')
        name = lcctype;
    if (name == nullptr || *name == '\0')
        name = lang;
    if (name == nullptr)
        return screen::ascii;
    // The longest name below, and one byte to tell a longer one apart.
    char set[10];
    if (!setname(name, set, sizeof set))
        return screen::ascii;
    static const struct {
        const char *name;
        screen sc;
    } sets[] = {
        {"utf8", screen::utf8}, {"eucjp", screen::eucjp},   {"ujis", screen::eucjp},
        {"sjis", screen::sjis}, {"shiftjis", screen::sjis}, {"cp932", screen::sjis},
        {"pck", screen::sjis},
    };
    for (const auto &s : sets) {
        if (strcmp(set, s.name) == 0)
            return s.sc;
    }
    return screen::ascii;
}

void puttext(textout *out, screen sc, message m)
{
    const messagetext &text = messages[static_cast<int>(m)];
    const char *s = sc == screen::none || sc == screen::sjis ? text.sjis
                    : sc == screen::eucjp                    ? text.eucjp
                                                             : text.utf8;
    textput(out, s, strlen(s));
}

// Puts bytes from outside on out: as they are in a file or a pipe, else a
// turn at a time of the show function given, each turn ending between two
// characters.
template <class show>
static void putoutside(textout *out, screen sc, const char *s, size_t n, show turn)
{
    if (sc == screen::none) {
        textput(out, s, n);
        return;
    }
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
    while (n > 0) {
        char piece[256];
        size_t made;
        size_t took = turn(sc, p, n, piece, sizeof piece, &made);
        textput(out, piece, made);
        p += took;
        n -= took;
    }
}

void putfilebytes(textout *out, screen sc, const char *s, size_t n)
{
    putoutside(out, sc, s, n, showfilebytes);
}

void putpath(textout *out, screen sc, const char *path)
{
    const char *bytes = pathbytes(path, sc);
    putoutside(out, sc, bytes, strlen(bytes), showpathbytes);
}

#include "screen.h"

#include "../charset/ascii.h"
#include "../diagnostics/messagetexts.h"
#include "englishtexts.h"

#include <cstring>
#include <iterator>

const screenset screensets[] = {
    {"utf8\0", utf8texts, utf8shown, utf8begins},
    {"eucjp\0ujis\0eucjpms\0eucjisx0213\0", eucjptexts, eucjpshown, eucjpbegins},
    {"sjis\0shiftjis\0cp932\0pck\0windows31j\0shiftjisx0213\0", sjistexts, sjisshown, sjisbegins},
    // A set named by no row: only ASCII is known, and the texts are
    // English.
    {"", englishtexts, asciishown, asciibegins},
};
static_assert(std::size(screensets) == static_cast<size_t>(charset::ascii) + 1,
              "one row for each character set, in the order of enum class charset");
static_assert(std::size(englishtexts) == static_cast<size_t>(message::count) &&
                  std::size(sjistexts) == static_cast<size_t>(message::count),
              "english.txt and messagetexts.h are of other texts: run messagetexts.py again");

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
            char c = asciifold(*p);
            if (!asciilower(static_cast<unsigned char>(c)) && !(c >= '0' && c <= '9'))
                continue;
            if (n + 1 >= room)
                return 0;
            out[n++] = c;
        }
    }
    out[n] = '\0';
    return 1;
}

charset localecharset(const char *lcall, const char *lcctype, const char *lang)
{
    const char *name = lcall;
    if (name == nullptr || *name == '\0')
        name = lcctype;
    if (name == nullptr || *name == '\0')
        name = lang;
    if (name == nullptr)
        return charset::ascii;
    // Longer than any name of a row, with a byte to tell a longer one apart.
    char set[16];
    if (!setname(name, set, sizeof set))
        return charset::ascii;
    for (size_t i = 0; i < std::size(screensets); i++) {
        for (const char *n = screensets[i].names; *n != '\0'; n += strlen(n) + 1) {
            if (strcmp(set, n) == 0)
                return static_cast<charset>(i);
        }
    }
    return charset::ascii;
}

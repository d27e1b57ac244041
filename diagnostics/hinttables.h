// What a character of a field name, a line start or a value may have been
// meant as, for the hints a screen shows, and the names of the characters
// a hint can name: the tables hinttables.py makes, and their look-ups.
#ifndef QOBLIST_DIAGNOSTICS_HINTTABLES_H
#define QOBLIST_DIAGNOSTICS_HINTTABLES_H

#include "../eventlist/events.h"

#include <array>
#include <cstddef>
#include <cstdint>

// What a QOB file is written with, which a hint can suggest: the keys, '^',
// '%' and the digits, in this order (that of hintmeaning's bits).
constexpr int hintcaret = keycount, hintpercent = keycount + 1, hintdigit0 = keycount + 2;
constexpr int hinttargetcount = hintdigit0 + 10;
constexpr auto hinttargets = [] {
    std::array<char, hinttargetcount> t{};
    for (int k = 0; k < keycount; k++)
        t[static_cast<size_t>(k)] = fieldkeys[k];
    t[hintcaret] = '^';
    t[hintpercent] = '%';
    for (int d = 0; d < 10; d++)
        t[static_cast<size_t>(hintdigit0 + d)] = static_cast<char>('0' + d);
    return t;
}();

// Bit hintlowerbit + k of hintmeaning's looks: a small letter that looks
// like the small letter of key k.
constexpr int hintlowerbit = hinttargetcount;
static_assert(hintlowerbit + keycount <= 32, "the bits of looks");

// How a character stands for the target it is a form of.
enum class hintform : uint8_t {
    none,
    lowercase, // a key's lower-case letter
    fullwidth, // its full-width form
    compat,    // another compatibility form (NFKC gives the target)
    digit,     // a decimal digit of another script, of the same value
};

struct hintmeaning {
    uint32_t cp;
    // Bit i: it looks like hinttargets[i] (UTS #39: their skeletons are
    // the same); bit hintlowerbit + k: a lower-case letter that looks like
    // the lower-case letter of key k.
    uint32_t looks;
    uint8_t form; // 1 + the index of the target it is a form of, or 0
    hintform kind;
};

struct hintname {
    uint32_t cp;
    uint32_t at; // where its name begins in hintnametext
};

struct hintsjis {
    uint16_t code; // lead byte and trail byte
    uint32_t cp;
};

struct hinteuc {
    uint32_t code; // its two or three bytes, the first the most significant
    uint32_t cp;
};

// The tables, each in ascending order (hinttables.cpp).
extern const hintmeaning hintmeanings[];
extern const size_t hintmeaningcount;
extern const hintname hintnames[];
extern const size_t hintnamecount;
extern const char hintnametext[];
extern const hintsjis hintsjiscodes[];
extern const size_t hintsjiscount;
extern const hinteuc hinteuccodes[];
extern const size_t hinteuccount;

// What the character cp may stand for, or nullptr for nothing a hint
// suggests.
const hintmeaning *hintmeaningof(uint32_t cp);

// The Unicode name of cp (a control's name alias), where a hint can name
// it, or nullptr.
const char *hintnameof(uint32_t cp);

// The character the two-byte Shift_JIS (code page 932) character lead,
// trail stands for, where a hint can name it, or 0.
uint32_t hintsjischar(unsigned char lead, unsigned char trail);

// The character the EUC-JP character of the len (2 or 3) bytes at s
// stands for, where a hint can name it, or 0.
uint32_t hinteucchar(const unsigned char *s, size_t len);

#endif

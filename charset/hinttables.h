// What a character of a field name, a line start or a value may have been
// meant as, for the hints a screen shows, and the names of the characters
// a hint can name: the tables hinttables.py makes, and their look-ups.
#ifndef QOBLIST_CHARSET_HINTTABLES_H
#define QOBLIST_CHARSET_HINTTABLES_H

#include <cstddef>
#include <cstdint>

// What a QOB file is written with, which a hint can suggest: the keys, '^',
// '%' and the digits, in this order.
constexpr char hinttargets[] = "IKVLWMT^%0123456789";
constexpr int hintkeycount = 7;
constexpr int hintcaret = 7, hintpercent = 8, hintdigit0 = 9;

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
    // the same); bit 19 + k: a lower-case letter that looks like the
    // lower-case letter of key k.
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

// The tables, each in ascending order (hinttables.cpp).
extern const hintmeaning hintmeanings[];
extern const size_t hintmeaningcount;
extern const hintname hintnames[];
extern const size_t hintnamecount;
extern const char hintnametext[];
extern const hintsjis hintsjiscodes[];
extern const size_t hintsjiscount;

// What the character cp may stand for, or nullptr for nothing a hint
// suggests.
const hintmeaning *hintmeaningof(uint32_t cp);

// The Unicode name of cp (a control's name alias), where a hint can name
// it, or nullptr.
const char *hintnameof(uint32_t cp);

// The character the two-byte Shift_JIS (code page 932) character lead,
// trail stands for, where a hint can name it, or 0.
uint32_t hintsjischar(unsigned char lead, unsigned char trail);

#endif

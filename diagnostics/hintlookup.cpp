/*
 * Each look-up runs one shared binary search over a sorted table and turns a miss into nullptr or
 * 0, with two-byte and longer characters first packed into one integer key.
 */
#include "hinttables.h"

// The entry of the n ascending entries at t whose code is key, by
// binary search, or nullptr.
template <class entry, class code>
static const entry *find(const entry *t, size_t n, code key, code entry::*field)
{
    size_t lo = 0, hi = n;
    // An entry with this key can only lie in [lo, hi), so an empty table falls straight through to
    // nullptr.
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (t[mid].*field < key)
            lo = mid + 1;
        else if (key < t[mid].*field)
            hi = mid;
        else
            return &t[mid];
    }
    return nullptr;
}

const hintmeaning *hintmeaningof(uint32_t cp)
{
    return find(hintmeanings, hintmeaningcount, cp, &hintmeaning::cp);
}

const char *hintnameof(uint32_t cp)
{
    const hintname *n = find(hintnames, hintnamecount, cp, &hintname::cp);
    return n != nullptr ? hintnametext + n->at : nullptr;
}

uint32_t hintsjischar(unsigned char lead, unsigned char trail)
{
    // Bytes 0x81, 0x40 give 0x8140.
    uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
    const hintsjis *s = find(hintsjiscodes, hintsjiscount, code, &hintsjis::code);
    return s != nullptr ? s->cp : 0;
}

uint32_t hinteucchar(const unsigned char *s, size_t len)
{
    uint32_t code = 0;
    // Bytes 0x8F, 0xA2, 0xB7 give 0x8FA2B7; more than four would shift the first out.
    for (size_t i = 0; i < len; i++)
        code = code << 8 | s[i];
    const hinteuc *e = find(hinteuccodes, hinteuccount, code, &hinteuc::code);
    return e != nullptr ? e->cp : 0;
}

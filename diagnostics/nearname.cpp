#include "nearname.h"

#include "../charset/ascii.h"
#include "../stream/rawio.h"

#include <cstring>

// The ending a program may add to or drop from a name, in lower case.
static const char txt[] = ".txt";
constexpr size_t txtlen = sizeof txt - 1;

// Whether the n bytes at a and at b are the same but for the case of
// ASCII letters.
static bool samefolded(const char *a, const char *b, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        if (asciifold(a[i]) != asciifold(b[i]))
            return false;
    }
    return true;
}

nearness namenearness(const char *name, size_t n, const char *wanted, size_t m)
{
    if (n == m) {
        bool same = memcmp(name, wanted, n) == 0;
        return !same && samefolded(name, wanted, n) ? nearness::casealone : nearness::none;
    }
    // Otherwise the longer is the shorter with the ending added: what is
    // before it, a name of its own, is compared.
    const char *longer = n > m ? name : wanted;
    size_t shorter = n > m ? m : n;
    if (shorter == 0 || shorter + txtlen != (n > m ? n : m) ||
        !samefolded(longer + shorter, txt, txtlen))
        return nearness::none;
    if (memcmp(name, wanted, shorter) == 0)
        return nearness::txtalone;
    return samefolded(name, wanted, shorter) ? nearness::caseandtxt : nearness::none;
}

// Whether a name of nearness near beats the best so far, of nearness
// bestnear and name best: nearer, or as near and first by its bytes.
static bool beats(nearness near, const char *name, nearness bestnear, const char *best)
{
    if (near != bestnear)
        return near < bestnear;
    return strcmp(name, best) < 0;
}

int nearname(const char *path, char *out, size_t room)
{
    size_t folderlen = rawfolderpart(path);
    const char *base = path + folderlen;
    size_t baselen = strlen(base);
    // The folder as the path names it, its last separator kept, or the
    // current one.
    static char folder[4096];
    if (folderlen + 1 > sizeof folder)
        return 0;
    memcpy(folder, path, folderlen);
    folder[folderlen] = '\0';
    if (!rawfolderopen(folder))
        return 0;
    static char best[rawnamemost + 1];
    size_t bestlen = 0;
    nearness bestnear = nearness::none;
    for (int seen = 0; seen < nearnamescan; seen++) {
        const char *name = rawfoldernext();
        if (name == nullptr)
            break;
        size_t n = strlen(name);
        nearness near = namenearness(name, n, base, baselen);
        // Only a name that would take the best one's place is asked
        // whether it is a file that opens: that costs system calls.
        if (near == nearness::none || n > rawnamemost || !beats(near, name, bestnear, best) ||
            !rawfolderfile())
            continue;
        memcpy(best, name, n + 1);
        bestlen = n;
        bestnear = near;
    }
    rawfolderclose();
    if (bestnear == nearness::none || folderlen + bestlen + 1 > room)
        return 0;
    memcpy(out, path, folderlen);
    memcpy(out + folderlen, best, bestlen + 1);
    return 1;
}

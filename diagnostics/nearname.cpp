#include "nearname.h"

#include "../charset/ascii.h"
#include "../stream/rawio.h"

#include <cstring>

// The n bytes at a, less a ".txt" ending in any case.
static size_t withouttxt(const char *a, size_t n)
{
    static const char txt[] = ".txt";
    if (n < 4)
        return n;
    for (size_t i = 0; i < 4; i++) {
        if (asciifold(a[n - 4 + i]) != txt[i])
            return n;
    }
    return n - 4;
}

bool isnearname(const char *name, size_t n, const char *wanted, size_t m)
{
    if (n == m && memcmp(name, wanted, n) == 0)
        return false;
    n = withouttxt(name, n);
    m = withouttxt(wanted, m);
    if (n != m || n == 0)
        return false;
    for (size_t i = 0; i < n; i++) {
        if (asciifold(name[i]) != asciifold(wanted[i]))
            return false;
    }
    return true;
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
    bool found = false;
    for (int seen = 0; seen < nearnamescan; seen++) {
        const char *name = rawfoldernext();
        if (name == nullptr)
            break;
        size_t n = strlen(name);
        if (isnearname(name, n, base, baselen) && (!found || strcmp(name, best) < 0)) {
            memcpy(best, name, n + 1);
            found = true;
        }
    }
    rawfolderclose();
    size_t bestlen = strlen(best);
    if (!found || folderlen + bestlen + 1 > room)
        return 0;
    memcpy(out, path, folderlen);
    memcpy(out + folderlen, best, bestlen + 1);
    return 1;
}

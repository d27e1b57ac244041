// Which names rawsibling takes for a name that was not found, apart from
// the folder each platform reads, so that one rule serves them all.
#ifndef QOBLIST_STREAM_RAWSIBLING_H
#define QOBLIST_STREAM_RAWSIBLING_H

#include <cstddef>

// The n bytes at a, less a ".txt" ending in any case.
inline size_t rawwithouttxt(const char *a, size_t n)
{
    static const char txt[] = ".txt";
    if (n < 4)
        return n;
    for (size_t i = 0; i < 4; i++) {
        char c = a[n - 4 + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != txt[i])
            return n;
    }
    return n - 4;
}

// Whether name (of n bytes) differs from the name wanted (of m bytes) only
// in the case of ASCII letters, or by a ".txt" ending, or both.
inline bool rawnearname(const char *name, size_t n, const char *wanted, size_t m)
{
    bool same = n == m;
    for (size_t i = 0; same && i < n; i++)
        same = name[i] == wanted[i];
    if (same)
        return false;
    n = rawwithouttxt(name, n);
    m = rawwithouttxt(wanted, m);
    if (n != m || n == 0)
        return false;
    for (size_t i = 0; i < n; i++) {
        char a = name[i], b = wanted[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

#endif

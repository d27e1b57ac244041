// For a file that is not there, one the person may have meant: in the same
// folder, a name that differs from the one given only in the case of its
// ASCII letters, or by a ".txt" ending added or dropped (as an editor or a
// mail program may add one), or both.
#ifndef QOBLIST_DIAGNOSTICS_NEARNAME_H
#define QOBLIST_DIAGNOSTICS_NEARNAME_H

#include <cstddef>

// Entries of a folder looked at, at most.
constexpr int nearnamescan = 10000;

// Whether name (of n bytes) is near the name wanted (of m bytes), as
// above, and not the same.
bool isnearname(const char *name, size_t n, const char *wanted, size_t m);

// The path of such a file for path, written at out (room bytes, its NUL
// included); returns 1, or 0 when there is none among the folder's first
// nearnamescan entries. Of several, the one whose name sorts first by its
// bytes.
int nearname(const char *path, char *out, size_t room);

#endif

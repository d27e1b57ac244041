// For a file that is not there, one the person may have meant: in the same
// folder, a name that differs from the one given only in the case of its
// ASCII letters, or by a ".txt" ending added or dropped (as an editor or a
// mail program may add one), or both; and a file that can be opened, not a
// folder or a link that leads nowhere.
#ifndef QOBLIST_DIAGNOSTICS_NEARNAME_H
#define QOBLIST_DIAGNOSTICS_NEARNAME_H

#include <cstddef>

// Entries of a folder looked at, at most.
constexpr int nearnamescan = 10000;

// How near a name is to the one wanted, the nearest first.
enum class nearness {
    casealone,  // the same but for the case of ASCII letters
    txtalone,   // the same with a ".txt" ending (in any case) added or dropped
    caseandtxt, // both
    none,       // not near, or the very same name
};

// How near name (of n bytes) is to the name wanted (of m bytes).
nearness namenearness(const char *name, size_t n, const char *wanted, size_t m);

// The path of such a file for path, written at out (room bytes, its NUL
// included); returns 1, or 0 when there is none among the folder's first
// nearnamescan entries. Of several, the nearest, and of those the one
// whose name sorts first by its bytes.
int nearname(const char *path, char *out, size_t room);

#endif

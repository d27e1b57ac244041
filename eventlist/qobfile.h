// The event file reader.
#ifndef QOBLIST_EVENTLIST_QOBFILE_H
#define QOBLIST_EVENTLIST_QOBFILE_H

// Field name bytes kept; further bytes of the same name are read and
// dropped.
constexpr int maxfieldname = 255;

#include <cstddef>
#include <cstdint>

// Resets the event table and fills it from the event file at path.
// Returns 1 when the whole file was read. At the first syntax error or at
// a 1,025th event it hands on the diagnostic, with the place in the file
// it concerns, and returns 0; so too, naming the file alone, when the
// file cannot be opened or read. Each undefined name is handed on as it
// is found (see diagnostics/diagnostic.h).
int loadfile(const char *path);

// Where event n (1 to eventcount) of the last load began: the line and
// the offset in the file of the '^' that began it.
struct eventplace {
    uint64_t line, offset;
};
eventplace eventat(int32_t n);

// Does the same with the n bytes at data, read as the file that holds
// them is read (the same text rules, the same places), under the name
// name.
int loadbytes(const unsigned char *data, size_t n, const char *name);

#endif

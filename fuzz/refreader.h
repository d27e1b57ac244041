// A plain reader of event files, for the tests only: the format's state
// table written out row by row, one byte at a time, with no shortcut, so
// that the program's own fast reader can be checked against it on any
// input.
#ifndef QOBLIST_FUZZ_REFREADER_H
#define QOBLIST_FUZZ_REFREADER_H

#include <cstddef>

// Loads the size bytes at data as an event file, as loadfile loads a file
// that holds them: reads them as text itself (CR LF as LF, a lone CR kept,
// the first 0x1A ends the input), fills the event table only through
// initevents, eventcount, setfield (keyfield tells it which names are
// keys) and calcpos, and hands on the same
// diagnostics at the same places in the file named path, which it counts
// byte by byte. Returns 1 when the whole input was read, 0 after a
// diagnostic.
int refload(const unsigned char *data, size_t size, const char *path);

#endif

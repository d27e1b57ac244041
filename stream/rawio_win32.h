// What only the Windows side has: the command line taken as UTF-16, and
// the UTF-16 name a path stands for.
#ifndef QOBLIST_STREAM_RAWIO_WIN32_H
#define QOBLIST_STREAM_RAWIO_WIN32_H

#include <cstddef>

// UTF-16 units in the longest command line, and so in the longest path.
constexpr size_t rawmaxwide = 32768;

// Turns the UTF-16 arguments into byte strings for the rest of the
// program: each UTF-16 unit in the form of UTF-8 (WTF-8, see charset/wtf8.h), so
// that a file name that is not valid UTF-16 still round-trips. rawopen
// opens such a string by the very name the system gave. The strings live
// until the program ends; *argc is set to how many there are.
char **rawargs(int *argc, wchar_t **wargv);

// The UTF-16 name that the WTF-8 path stands for, or nullptr when it
// stands for none; good until the next call.
const wchar_t *rawwidepath(const char *path);

#endif

// What the fuzz target controls of its in-memory file layer.
#ifndef QOBLIST_FUZZ_FUZZIO_H
#define QOBLIST_FUZZ_FUZZIO_H

#include "../textio/textescape.h"

#include <cstddef>
#include <string>

// The next file to read: its bytes, the size of each read, the offset at
// which a read fails (0: none), whether writes fail, and what the output
// is shown on.
void fuzzsetinput(const unsigned char *data, size_t size, size_t readpiece, size_t readfailat,
                  bool failwrites, screen sc);

// Every byte written since fuzzsetinput.
const std::string &fuzzoutput();

// Whether a read failed, and how many writes were asked for, since
// fuzzsetinput.
bool fuzzreadfailed();
size_t fuzzwrites();

#endif

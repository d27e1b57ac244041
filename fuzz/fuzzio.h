// What the fuzz target controls of its in-memory file layer.
#ifndef QOBLIST_FUZZ_FUZZIO_H
#define QOBLIST_FUZZ_FUZZIO_H

#include <cstddef>
#include <string>

// The next file to read: its bytes, the size of each read, the offset at
// which a read fails (0: none), and whether writes fail. No stream is a
// screen here: a run that wants one sets it (outletset).
void fuzzsetinput(const unsigned char *data, size_t size, size_t readpiece, size_t readfailat,
                  bool failwrites);

// Makes the first read after fuzzsetinput hand out at most n bytes, and
// the later ones their usual piece: a file read in two parts split where
// the caller likes.
void fuzzsetfirstread(size_t n);

// Every byte written since fuzzsetinput.
const std::string &fuzzoutput();

// Whether a read failed, and how many writes were asked for, since
// fuzzsetinput.
bool fuzzreadfailed();
size_t fuzzwrites();

#endif

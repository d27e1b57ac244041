// Code page 932 (Shift_JIS as Windows writes it), both ways, as Python's
// cp932 codec reads and writes it (the tables: cp932tables.cpp, made by
// cp932.py).
#ifndef QOBLSP_CP932_H
#define QOBLSP_CP932_H

#include <cstddef>
#include <cstdint>

// The pair table's rows (leads 0x81-0x9F and 0xE0-0xFC) and columns
// (trails 0x40-0xFC).
constexpr int cp932leads = 0x9f - 0x81 + 1 + 0xfc - 0xe0 + 1;
constexpr int cp932trails = 0xfc - 0x40 + 1;

struct cp932code {
    uint16_t code;  // a code point above 0x7F
    uint16_t bytes; // one byte, or lead << 8 | trail
};

extern const uint16_t cp932singles[256];
extern const uint16_t cp932pairs[cp932leads * cp932trails];
extern const cp932code cp932encodes[];
extern const size_t cp932encodecount;

// The character at s (n bytes, n > 0): its length (1 or 2) and its code
// point in *cp, or 0 where s starts no character.
size_t cp932char(const unsigned char *s, size_t n, uint32_t *cp);

// The bytes cp is written as, at out: their count (1 or 2), or 0 where
// code page 932 has no such character.
size_t cp932put(uint32_t cp, unsigned char out[2]);

#endif

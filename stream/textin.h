// Reading a file as a text stream. The file's bytes are handed out a block
// at a time, unchanged, under three rules that make them read as text:
//   - the first byte 0x1A ends the input, as the end of the file does;
//   - a line end is LF or the pair CR LF (textlineend tells which);
//     a CR not followed by LF is an ordinary byte;
//   - a block never ends with a CR that more input may follow, so the
//     byte after any CR in a block is always there to look at.
// Past the end of every block lie textpad zero bytes. A scanner can run
// through a block without checking its bounds as long as it stops at a
// zero byte, and may read up to textpad bytes beyond where it stops.
#ifndef QOBLIST_STREAM_TEXTIN_H
#define QOBLIST_STREAM_TEXTIN_H

#include <cstddef>
#include <cstdint>

// Bytes asked of the system per read: large enough that system calls cost
// little next to the scanning, small enough that a block stays in the
// processor's cache between the copy and the scan.
constexpr size_t textblocksize = 256 * 1024;

// Zero bytes after the end of each block.
constexpr size_t textpad = 32;

struct textin {
    int fd;
    int ended;                 // 0x1A or the end of the file was seen: read no more
    int failed;                // a read failed: the input is cut short
    int carry;                 // a CR held back from the previous block
    unsigned char *next, *end; // the current block
    uint64_t offset;           // where next lies in the file
    uint64_t taken;            // bytes read from the file so far
    // One slot in front for a carried CR, then a block and its padding.
    unsigned char buf[1 + textblocksize + textpad];
};

// Opens path; returns 1, or 0 when it cannot be opened.
int textopen(textin *in, const char *path);

// Makes the next block current; returns 1, or 0 at the end of the input or
// after a read error (in->failed tells which). A block is never empty.
int textfill(textin *in);

void textclose(textin *in);

// Where the byte at p, in the current block, lies in the file.
inline uint64_t textoffset(const textin *in, const unsigned char *p)
{
    return in->offset + static_cast<uint64_t>(p - in->next);
}

// The length of the line end at p: 1 for LF, 2 for CR LF, 0 for none.
inline size_t textlineend(const unsigned char *p)
{
    if (p[0] == '\n')
        return 1;
    if (p[0] == '\r' && p[1] == '\n')
        return 2;
    return 0;
}

#endif

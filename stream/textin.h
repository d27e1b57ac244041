// Reading a file, or bytes in memory, as a text stream. The input's bytes
// are handed out a block at a time, unchanged, under three rules that make
// them read as text:
//   - the first byte 0x1A ends the input, as the end of the file does;
//   - a line end is LF or the pair CR LF (textlineend tells which);
//     a CR not followed by LF is an ordinary byte;
//   - a block never ends with a CR that more input may follow, so the
//     byte after any CR in a block is always there to look at.
// Past the end of every block lie textpad zero bytes. A scanner can run
// through a block without checking its bounds as long as it stops at a
// zero byte, and may read up to textpad bytes beyond where it stops.
// Before the block, the last texthistory bytes of the input read before
// it stay in the buffer (all of them, near the start of the file), so
// that a diagnostic can show the line it points into; and where the line
// that holds the block's first byte began is kept, so that a line's start
// can be told however long ago it was read (textlinestart).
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

// Bytes read before the current block that stay held in front of it.
constexpr size_t texthistory = 4096;

// Bytes textextend can add to a block, at most.
constexpr size_t textextendmost = 512;

struct textin {
    int fd; // -1 for bytes in memory
    const unsigned char *mem;
    size_t memsize, memat;
    int ended;                 // 0x1A or the end of the file was seen: read no more
    int failed;                // a read failed: the input is cut short
    int error;                 // why the open or a read failed: errno's value
    int carry;                 // a CR held back from the previous block
    unsigned char *held;       // the first byte still held, before next
    unsigned char *next, *end; // the current block
    uint64_t offset;           // where next lies in the file
    uint64_t blockline;        // where the line that holds *next began
    // textlinestart's last answer: the line that holds the byte at
    // scanned began at linefound. Looking on from there, it never looks at
    // a byte twice.
    const unsigned char *scanned;
    uint64_t linefound;
    // The held bytes, kept here while the next block is read over them.
    unsigned char history[texthistory];
    // The history, one slot for a carried CR, then a block, the room to
    // extend it and its padding.
    unsigned char buf[texthistory + 1 + textblocksize + textextendmost + textpad];
};

// Opens path; returns 1, or 0 when it cannot be opened (in->error says
// why).
int textopen(textin *in, const char *path);

// Reads the n bytes at data instead, as a file that holds them is read;
// they must stay until textclose.
void textopenbytes(textin *in, const unsigned char *data, size_t n);

// Makes the next block current; returns 1, or 0 at the end of the input or
// after a read error (in->failed tells which, in->error why). A block is never empty but
// for the one made then, where the input ends: the bytes before it stay
// held, and pointers into the block before must be found again.
int textfill(textin *in);

// Makes the current block longer by the n bytes that follow it (n at most
// textextendmost), or by all there are before the input ends, under the
// same rules (a CR that more input may follow is still held back); the
// block stays where it is, and only its end moves. For a reader that needs
// the rest of a line before it goes on.
void textextend(textin *in, size_t n);

// The byte at offset in the file, which is held: in the block or before it.
inline const unsigned char *textbyte(const textin *in, uint64_t offset)
{
    return in->next + static_cast<ptrdiff_t>(offset - in->offset);
}

void textclose(textin *in);

// Where the line that holds the byte at p (in the current block, or its
// end) began, as an offset in the file: past the last LF before p. Asked
// again further on in the same block, it looks only at the bytes in
// between.
uint64_t textlinestart(textin *in, const unsigned char *p);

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

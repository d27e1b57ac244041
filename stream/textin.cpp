#include "textin.h"

#include "rawio.h"

#include <cerrno>
#include <cstring>

// Ctrl-Z: where a text file ends, whatever follows it.
constexpr unsigned char endoftext = 0x1A;

// The last LF in [from, to), or nullptr. Eight bytes at a time, so that a
// line as long as a block costs little to look along.
static const unsigned char *lastlf(const unsigned char *from, const unsigned char *to)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    while (to - from >= 8) {
        uint64_t word;
        memcpy(&word, to - 8, sizeof word);
        word ^= '\n' * ones;
        // Whether any of the eight bytes is now zero, that is, was an LF.
        if (((word - ones) & ~word & 0x80 * ones) != 0)
            break;
        to -= 8;
    }
    while (to > from) {
        if (*--to == '\n')
            return to;
    }
    return nullptr;
}

// A stream at the start of its input, with an empty block to begin with,
// padded like any other.
static void start(textin *in)
{
    in->error = 0;
    in->ended = 0;
    in->failed = 0;
    in->carry = 0;
    in->offset = 0;
    in->held = in->next = in->end = in->buf + texthistory + 1;
    memset(in->end, 0, textpad);
    in->blockline = 0;
    in->scanned = in->next;
    in->linefound = 0;
}

int textopen(textin *in, const char *path)
{
    start(in);
    in->mem = nullptr;
    in->fd = rawopen(path);
    if (in->fd < 0)
        in->error = errno;
    return in->fd >= 0;
}

void textopenbytes(textin *in, const unsigned char *data, size_t n)
{
    start(in);
    in->fd = -1;
    in->mem = data;
    in->memsize = n;
    in->memat = 0;
}

// Up to n bytes of the input into buf, as rawread reads them.
static long readsome(textin *in, unsigned char *buf, size_t n)
{
    if (in->mem == nullptr)
        return rawread(in->fd, buf, n);
    size_t left = in->memsize - in->memat;
    if (n > left)
        n = left;
    memcpy(buf, in->mem + in->memat, n);
    in->memat += n;
    return static_cast<long>(n);
}

// Reads into [*stop, limit) until a read ends with a byte other than CR, the
// input ends, or the room is full; the first 0x1A ends the input there.
// Returns 0 after a failed read.
static int readon(textin *in, unsigned char **stop, unsigned char *limit)
{
    while (!in->ended && *stop < limit) {
        long got = readsome(in, *stop, static_cast<size_t>(limit - *stop));
        if (got < 0) {
            in->error = errno;
            in->failed = 1;
            in->ended = 1;
            return 0;
        }
        if (got == 0) {
            in->ended = 1;
            break;
        }
        if (void *z = memchr(*stop, endoftext, static_cast<size_t>(got))) {
            *stop = static_cast<unsigned char *>(z);
            in->ended = 1;
            break;
        }
        *stop += got;
        if ((*stop)[-1] != '\r')
            break;
    }
    return 1;
}

int textfill(textin *in)
{
    unsigned char *data = in->buf + texthistory + 1;
    // Where the line that runs into the next block began, while the block
    // that holds its last LF, if any, is still here.
    if (const unsigned char *lf = lastlf(in->next, in->end))
        in->blockline = textoffset(in, lf + 1);
    // The last bytes held, kept aside while the read overwrites them.
    size_t keep = static_cast<size_t>(in->end - in->held);
    if (keep > texthistory)
        keep = texthistory;
    memcpy(in->history, in->end - keep, keep);
    uint64_t offset = textoffset(in, in->end);
    unsigned char *stop = data;
    unsigned char *start = data;
    if (readon(in, &stop, data + textblocksize)) {
        // A CR held back last time goes in front of this block.
        if (in->carry) {
            *--start = '\r';
            in->carry = 0;
        }
        // A CR at the end of a block may be the first half of a CR LF that
        // the next read completes: hold it back unless the input ends here.
        if (!in->ended && stop > data && stop[-1] == '\r') {
            --stop;
            in->carry = 1;
        }
    } else {
        stop = start; // the input is cut short where the read failed
    }
    // At the end of the input the block is empty, and the bytes before it
    // stay held all the same.
    memcpy(start - keep, in->history, keep);
    memset(stop, 0, textpad);
    in->held = start - keep;
    in->next = start;
    in->end = stop;
    in->offset = offset;
    in->scanned = start;
    in->linefound = in->blockline;
    return stop > start;
}

void textextend(textin *in, size_t n)
{
    if (n > textextendmost)
        n = textextendmost;
    unsigned char *stop = in->end;
    unsigned char *want = in->end + n;
    // A CR held back is the first byte after the block.
    if (in->carry && n > 0) {
        *stop++ = '\r';
        in->carry = 0;
    }
    // What the reads bring before one fails stays: the input ends there.
    while (!in->ended && stop < want && readon(in, &stop, want)) {
    }
    if (!in->ended && stop > in->end && stop[-1] == '\r') {
        --stop;
        in->carry = 1;
    }
    memset(stop, 0, textpad);
    in->end = stop;
}

uint64_t textlinestart(textin *in, const unsigned char *p)
{
    if (p < in->scanned) {
        in->scanned = in->next;
        in->linefound = in->blockline;
    }
    if (const unsigned char *lf = lastlf(in->scanned, p))
        in->linefound = textoffset(in, lf + 1);
    in->scanned = p;
    return in->linefound;
}

void textclose(textin *in)
{
    in->mem = nullptr;
    if (in->fd >= 0)
        rawclose(in->fd);
    in->fd = -1;
}

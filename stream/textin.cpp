#include "textin.h"

#include "rawio.h"

#include <cstring>

// Ctrl-Z: where a text file ends, whatever follows it.
constexpr unsigned char endoftext = 0x1A;

int textopen(textin *in, const char *path)
{
    in->fd = rawopen(path);
    in->ended = 0;
    in->failed = 0;
    in->carry = 0;
    in->offset = 0;
    in->taken = 0;
    // An empty block to begin with, padded like any other.
    in->next = in->end = in->buf + 1;
    memset(in->end, 0, textpad);
    return in->fd >= 0;
}

int textfill(textin *in)
{
    for (;;) {
        unsigned char *data = in->buf + 1;
        unsigned char *stop = data;
        uint64_t offset = in->taken;
        if (!in->ended) {
            long got = rawread(in->fd, data, textblocksize);
            if (got < 0) {
                in->failed = 1;
                in->ended = 1;
                return 0;
            }
            if (got == 0)
                in->ended = 1;
            in->taken += static_cast<uint64_t>(got);
            stop = data + got;
            if (void *z = memchr(data, endoftext, static_cast<size_t>(got))) {
                stop = static_cast<unsigned char *>(z);
                in->ended = 1;
            }
        }
        // A CR held back last time goes in front of this block.
        if (in->carry) {
            *--data = '\r';
            offset--;
            in->carry = 0;
        }
        // A CR at the end of a block may be the first half of a CR LF that
        // the next read completes: hold it back unless the input ends here.
        if (!in->ended && stop > data && stop[-1] == '\r') {
            --stop;
            in->carry = 1;
        }
        if (stop > data) {
            memset(stop, 0, textpad);
            in->next = data;
            in->end = stop;
            in->offset = offset;
            return 1;
        }
        if (in->ended)
            return 0;
    }
}

void textclose(textin *in)
{
    if (in->fd >= 0)
        rawclose(in->fd);
    in->fd = -1;
}

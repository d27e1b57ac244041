// The file layer of the fuzzing build: the event file is the fuzzer's
// input held in memory, and standard output is a buffer the target reads
// back. Reads come in short pieces whose size changes from input to input,
// so that every block boundary the text stream handles is crossed.
#include "fuzzio.h"

#include "../textio/rawio.h"

#include <cstring>

namespace
{

const unsigned char *input;
size_t inputsize;
size_t inputat;
size_t piece;       // bytes handed out per read
size_t failat;      // a read reaching this offset fails; 0: never
std::string output; // everything written to any descriptor, in order
bool writesfail;
screen shownon;
bool readfailed;
size_t writes;

constexpr int inputfd = 3;

} // namespace

void fuzzsetinput(const unsigned char *data, size_t size, size_t readpiece, size_t readfailat,
                  bool failwrites, screen sc)
{
    shownon = sc;
    input = data;
    inputsize = size;
    inputat = 0;
    piece = readpiece > 0 ? readpiece : 1;
    failat = readfailat;
    writesfail = failwrites;
    readfailed = false;
    writes = 0;
    output.clear();
}

bool fuzzreadfailed()
{
    return readfailed;
}

size_t fuzzwrites()
{
    return writes;
}

const std::string &fuzzoutput()
{
    return output;
}

int rawopen(const char *)
{
    inputat = 0;
    return inputfd;
}

// Output goes to memory, shown as the run asks.
screen rawstartscreen(int)
{
    return shownon;
}

const char *rawshowpath(const char *path, screen)
{
    return path;
}

size_t rawscreenbytes(screen sc, const unsigned char *s, size_t n, char *out, size_t room,
                      size_t *made)
{
    return textescape(sc, s, n, out, room, made);
}

long rawread(int fd, void *buf, size_t n)
{
    if (fd != inputfd)
        return -1;
    size_t left = inputsize - inputat;
    if (n > piece)
        n = piece;
    if (n > left)
        n = left;
    if (failat != 0 && inputat + n >= failat) {
        readfailed = true;
        return -1;
    }
    memcpy(buf, input + inputat, n);
    inputat += n;
    return static_cast<long>(n);
}

int rawwrite(int, const void *buf, size_t n)
{
    writes++;
    if (writesfail)
        return 0;
    output.append(static_cast<const char *>(buf), n);
    return 1;
}

void rawclose(int) {}

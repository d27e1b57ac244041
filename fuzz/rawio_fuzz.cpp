// The file layer of the fuzzing build: the event file is the fuzzer's
// input held in memory, and standard output is a buffer the target reads
// back. Reads come in short pieces whose size changes from input to input,
// so that every block boundary the text stream handles is crossed.
#include "fuzzio.h"

#include "../stream/rawio.h"

#include <cerrno>
#include <cstring>

namespace
{

const unsigned char *input;
size_t inputsize;
size_t inputat;
size_t piece;       // bytes handed out per read
size_t firstpiece;  // bytes handed out by the first read; 0: piece
size_t failat;      // a read reaching this offset fails; 0: never
std::string output; // everything written to any descriptor, in order
bool writesfail;
bool readfailed;
size_t writes;

constexpr int inputfd = 3;

} // namespace

void fuzzsetinput(const unsigned char *data, size_t size, size_t readpiece, size_t readfailat,
                  bool failwrites)
{
    input = data;
    inputsize = size;
    inputat = 0;
    piece = readpiece > 0 ? readpiece : 1;
    firstpiece = 0;
    failat = readfailat;
    writesfail = failwrites;
    readfailed = false;
    writes = 0;
    output.clear();
}

void fuzzsetfirstread(size_t n)
{
    firstpiece = n;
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

// Output goes to memory, which is no screen.
int rawisscreen(int)
{
    return 0;
}

long rawread(int fd, void *buf, size_t n)
{
    if (fd != inputfd)
        return -1;
    size_t left = inputsize - inputat;
    size_t most = inputat == 0 && firstpiece > 0 ? firstpiece : piece;
    if (n > most)
        n = most;
    if (n > left)
        n = left;
    if (failat != 0 && inputat + n >= failat) {
        readfailed = true;
        errno = EIO;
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

// Memory holds one file and no folder.
size_t rawfolderpart(const char *)
{
    return 0;
}

int rawfolderopen(const char *)
{
    return 0;
}

const char *rawfoldernext()
{
    return nullptr;
}

int rawfolderfile()
{
    return 0;
}

void rawfolderclose() {}

// Loads arbitrary bytes as an event file through the real reader and text
// streams, lists the events, and checks what must hold for any input: among
// other things that the output is what a plain byte-at-a-time reader of
// the same bytes gives.
#include "../app/listing.h"
#include "../eventlist/events.h"
#include "../eventlist/qobfile.h"
#include "../textio/textout.h"
#include "fuzzio.h"
#include "refreader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

static void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "broken: %s\n", what);
        abort();
    }
}

// Every LF that reaches the output is the second byte of a CR LF pair.
static bool nobarelf(const std::string &out, size_t from)
{
    for (size_t i = from; i < out.size(); i++) {
        if (out[i] == '\n' && (i == 0 || out[i - 1] != '\r'))
            return false;
    }
    return true;
}

static size_t count(const std::string &out, size_t from, const char *pair)
{
    size_t n = 0;
    for (size_t i = from; i + 1 < out.size(); i++)
        n += out[i] == pair[0] && out[i + 1] == pair[1];
    return n;
}

// Sets up the file layer for the next run and starts standard output
// afresh.
static void startrun(const uint8_t *data, size_t size, size_t piece, size_t failat, bool writesfail)
{
    fuzzsetinput(data, size, piece, failat, writesfail);
    textstdout.len = 0;
    textstdout.failed = 0;
    textstdout.screen = -1;
}

// Loads and lists the input read in pieces of the given size; returns the
// load's result and leaves the output in fuzzoutput().
static int run(const uint8_t *data, size_t size, size_t piece, size_t failat, bool writesfail)
{
    startrun(data, size, piece, failat, writesfail);

    int loaded = loadfile("input.qob");
    check(loaded == 0 || loaded == 1, "loadfile returns 1 or 0");
    check(eventcount >= 0 && eventcount <= maxevents, "eventcount within 0..1024");
    check(!fuzzreadfailed() || loaded == 0, "a read error is never success");
    int flushed = textflush(&textstdout);
    check(flushed == (!writesfail || fuzzwrites() == 0), "a failed write is reported");

    const std::string &out = fuzzoutput();
    size_t before = out.size();
    if (loaded == 1) {
        printevents();
        textflush(&textstdout);
        if (!writesfail) {
            check(count(out, before, "\r\n") == static_cast<size_t>(eventcount),
                  "one listing line per event");
        }
    }
    check(nobarelf(out, 0), "every LF goes out as CR LF");
    return loaded;
}

// Loads and lists the input through the plain reader instead; returns its
// result and leaves the output in fuzzoutput().
static int runplain(const uint8_t *data, size_t size)
{
    startrun(data, size, size + 1, 0, false);
    int loaded = refload(data, size);
    if (loaded == 1)
        printevents();
    textflush(&textstdout);
    return loaded;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input's size picks how it is read, so the same bytes are also
    // tried in other pieces as the fuzzer grows and shrinks them.
    size_t piece = 1 + size % 13;
    if (size % 17 == 16) {
        run(data, size, piece, 1 + size / 2, false);
        return 0;
    }
    if (size % 19 == 18) {
        run(data, size, piece, 0, true);
        return 0;
    }
    // Where the reads happen to end must not change a thing.
    int whole = run(data, size, size + 1, 0, false);
    std::string expected = fuzzoutput();
    int pieces = run(data, size, piece, 0, false);
    check(whole == pieces && fuzzoutput() == expected, "the same result in any read pieces");
    // Nor may any shortcut of the reader change what the file means.
    int plain = runplain(data, size);
    check(whole == plain && fuzzoutput() == expected, "the same result as the plain reader");
    return 0;
}

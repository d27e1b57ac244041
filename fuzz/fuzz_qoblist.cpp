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
static void startrun(const uint8_t *data, size_t size, size_t piece, size_t failat, bool writesfail,
                     screen sc = screen::none)
{
    fuzzsetinput(data, size, piece, failat, writesfail, sc);
    textstdout.len = 0;
    textstdout.failed = 0;
    textstdout.asked = 0;
}

// Loads and lists the input read in pieces of the given size; returns the
// load's result and leaves the output in fuzzoutput().
static int run(const uint8_t *data, size_t size, size_t piece, size_t failat, bool writesfail,
               screen sc = screen::none)
{
    startrun(data, size, piece, failat, writesfail, sc);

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

// Whether a screen can take out as it is: CR and LF only as a line end's
// pair, no other C0 control and no DEL; and for a UTF-8 screen, only
// well-formed UTF-8 with no C1 control and no bidirectional control.
static bool showable(const std::string &out, bool utf8)
{
    const auto *p = reinterpret_cast<const unsigned char *>(out.data());
    size_t n = out.size();
    for (size_t i = 0; i < n; i++) {
        unsigned char b = p[i];
        if (b == '\r' && i + 1 < n && p[i + 1] == '\n') {
            i++;
            continue;
        }
        if (b < 0x20 || b == 0x7f)
            return false;
        if (!utf8 || b < 0x80)
            continue;
        // The character's length by its first byte, and the smallest code
        // point of that length.
        size_t len = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
        uint32_t least = len == 4 ? 0x10000 : len == 3 ? 0x800 : 0x80;
        if (b < 0xc0 || b >= 0xf8 || i + len > n)
            return false;
        uint32_t cp = b & (0x7f >> len);
        for (size_t k = 1; k < len; k++) {
            if ((p[i + k] & 0xc0) != 0x80)
                return false;
            cp = cp << 6 | (p[i + k] & 0x3f);
        }
        if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp < 0xe000) || cp < 0xa0 ||
            cp == 0x61c || cp == 0x200e || cp == 0x200f || (cp >= 0x202a && cp <= 0x202e) ||
            (cp >= 0x2066 && cp <= 0x2069))
            return false;
        i += len - 1;
    }
    return true;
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
    // Whatever the file holds, a screen gets nothing it would act on.
    run(data, size, piece, 0, false, screen::utf8);
    check(showable(fuzzoutput(), true), "a UTF-8 screen gets only text it shows");
    run(data, size, piece, 0, false, screen::bytes);
    check(showable(fuzzoutput(), false), "a terminal gets no control but line ends");
    return 0;
}

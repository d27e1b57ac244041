// Loads arbitrary bytes as an event file through the real reader and text
// streams, lists the events, and checks what must hold for any input: among
// other things that the output, the places of its diagnostics included, is
// what a plain byte-at-a-time reader of the same bytes gives.
#include "../app/listing.h"
#include "../charset/charsets.h"
#include "../diagnostics/outlet.h"
#include "../eventlist/events.h"
#include "../eventlist/qobfile.h"
#include "../screen/screen.h"
#include "../stream/rawio.h"
#include "../stream/textout.h"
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

// The name the file is loaded under: the prefix of a place shows it.
static const char path[] = "input.qob";

// Sets up the file layer for the next run and starts standard output
// afresh, shown on dest.
static void startrun(const uint8_t *data, size_t size, size_t piece, size_t failat, bool writesfail,
                     outlet dest)
{
    fuzzsetinput(data, size, piece, failat, writesfail);
    textreset(&textstdout, rawstdout);
    outletforget();
    outletset(&textstdout, dest);
    outletstdout();
}

// Loads and lists the input read in pieces of the given size; returns the
// load's result and leaves the output in fuzzoutput().
static int run(const uint8_t *data, size_t size, size_t piece, size_t failat, bool writesfail,
               outlet dest = fileorpipe)
{
    startrun(data, size, piece, failat, writesfail, dest);

    int loaded = loadfile(path);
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
        reportsummary();
        textflush(&textstdout);
    }
    check(nobarelf(out, 0), "every LF goes out as CR LF");
    return loaded;
}

// Loads and lists the input through the plain reader instead; returns its
// result and leaves the output in fuzzoutput().
static int runplain(const uint8_t *data, size_t size, outlet dest)
{
    startrun(data, size, size + 1, 0, false, dest);
    int loaded = refload(data, size, path);
    if (loaded == 1) {
        printevents();
        reportsummary();
    }
    textflush(&textstdout);
    return loaded;
}

// Whether a screen that reads cs can take out as it is: CR and LF only as
// a line end's pair, no other C0 control, no DEL, a backslash only where
// it begins an escaped byte ("\x" and two hex digits), and nothing but
// well-formed characters of cs, none of them invisible or a blank that
// cannot be told from U+0020 (for ascii, no byte above 0x7F). The character rules are charsets.h's,
// which the tests check against Python's codecs and the Unicode Character Database.
static bool showable(const std::string &out, charset cs)
{
    const auto *p = reinterpret_cast<const unsigned char *>(out.data());
    size_t n = out.size();
    auto hex = [](unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    for (size_t i = 0; i < n;) {
        unsigned char b = p[i];
        if (b == '\r' && i + 1 < n && p[i + 1] == '\n') {
            i += 2;
            continue;
        }
        if (b == '\\') {
            if (i + 3 >= n || p[i + 1] != 'x' || !hex(p[i + 2]) || !hex(p[i + 3]))
                return false;
            i += 4;
            continue;
        }
        if (b < 0x20 || b == 0x7f || (b >= 0x80 && cs == charset::ascii))
            return false;
        size_t len = 1;
        uint32_t cp = b;
        if (cs == charset::utf8)
            len = utf8char(p + i, n - i, &cp);
        else if (cs == charset::eucjp)
            len = eucjpchar(p + i, n - i);
        else if (cs == charset::sjis)
            len = sjischar(p + i, n - i);
        if (len == 0 || (cs == charset::utf8 && invisible(cp)))
            return false;
        // U+3000, in EUC-JP and in Shift_JIS.
        if (len == 2 && ((cs == charset::eucjp && b == 0xa1 && p[i + 1] == 0xa1) ||
                         (cs == charset::sjis && b == 0x81 && p[i + 1] == 0x40)))
            return false;
        i += len;
    }
    return true;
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
    // Nor may any shortcut of the reader change what the file means, nor
    // where its diagnostics point: a screen shows their places.
    int plain = runplain(data, size, fileorpipe);
    check(whole == plain && fuzzoutput() == expected, "the same result as the plain reader");
    // Read whole, the reader takes its longest strides (runs of line ends,
    // of digits); in pieces, it crosses block ends.
    runplain(data, size, terminal(charset::utf8));
    expected = fuzzoutput();
    run(data, size, size + 1, 0, false, terminal(charset::utf8));
    check(fuzzoutput() == expected, "the same places as the plain reader, read whole");
    run(data, size, piece, 0, false, terminal(charset::utf8));
    check(fuzzoutput() == expected, "the same places as the plain reader, read in pieces");
    // Whatever the file holds, a screen gets nothing it would act on.
    check(showable(expected, charset::utf8), "a UTF-8 screen gets only text it shows");
    // A terminal of another set gets its own texts, or English and nothing
    // above 0x7F, and the line under a diagnostic cut between that set's
    // characters as the plain reader cuts it.
    for (charset cs : {charset::ascii, charset::eucjp, charset::sjis}) {
        runplain(data, size, terminal(cs));
        expected = fuzzoutput();
        run(data, size, piece, 0, false, terminal(cs));
        check(fuzzoutput() == expected, "the same lines as the plain reader, in another set");
        check(showable(expected, cs), "a terminal gets only text it shows");
    }
    return 0;
}

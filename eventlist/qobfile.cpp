#include "qobfile.h"

#include "../diagnostics/diagnostic.h"
#include "../stream/textin.h"
#include "events.h"

#include <bit>
#include <cstdint>
#include <cstring>

enum class state {
    between, // outside any name or value
    name,    // collecting a field name
    value,   // collecting the digits of a value
};

// The file being read. Its block buffer is too large for the stack.
static textin in;

// The bytes at p as a little-endian word, whatever the machine's order.
static uint64_t load8(const unsigned char *p)
{
    uint64_t word;
    memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = (word & 0x00000000ffffffffull) << 32 | (word & 0xffffffff00000000ull) >> 32;
        word = (word & 0x0000ffff0000ffffull) << 16 | (word & 0xffff0000ffff0000ull) >> 16;
        word = (word & 0x00ff00ff00ff00ffull) << 8 | (word & 0xff00ff00ff00ff00ull) >> 8;
    }
    return word;
}

// Skips a run of line ends, adding them to *lines. Empty lines are common
// and mean nothing, so runs of LF bytes are passed four words at a time.
static const unsigned char *skiplineends(const unsigned char *p, uint64_t *lines)
{
    constexpr uint64_t eightlf = 0x0a0a0a0a0a0a0a0aull;
    uint64_t n = *lines;
    for (;;) {
        while (((load8(p) ^ eightlf) | (load8(p + 8) ^ eightlf) | (load8(p + 16) ^ eightlf) |
                (load8(p + 24) ^ eightlf)) == 0) {
            p += 32;
            n += 32;
        }
        size_t eol = textlineend(p);
        if (eol == 0)
            break;
        p += eol;
        n++;
    }
    *lines = n;
    return p;
}

// The number written by eight digit values (0 to 9, the first and most
// significant in the lowest byte): each step makes numbers of twice as
// many digits out of neighbouring pairs, with one multiplication.
static uint32_t eightdigits(uint64_t d)
{
    d = (d * (10 << 8 | 1)) >> 8 & 0x00ff00ff00ff00ffull;
    d = (d * (100 << 16 | 1)) >> 16 & 0x0000ffff0000ffffull;
    return static_cast<uint32_t>((d * (10000ull << 32 | 1)) >> 32);
}

// Folds the run of digits at p, if any, into *value and returns the first
// byte past it. The value wraps around in 32 bits, as a long run of digits
// asks. Eight bytes are looked at a time: a byte loop would cost several
// instructions a digit.
static const unsigned char *takedigits(const unsigned char *p, uint32_t *value)
{
    static const uint32_t pow10[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    constexpr uint64_t ones = 0x0101010101010101ull;
    uint32_t v = *value;
    for (;;) {
        // Digits become 0 to 9. Bytes below '0' borrow from the byte after
        // them, but every such byte lies past the first non-digit, so the
        // run itself comes out exact.
        uint64_t d = load8(p) - '0' * ones;
        // The top bit of each byte that is not 0 to 9 now.
        uint64_t nondigit = ((d + 0x76 * ones) | d) & 0x80 * ones;
        if (nondigit == 0) {
            v = v * 100000000u + eightdigits(d);
            p += 8;
            continue;
        }
        // The n digits to the top of the word, zeros before them; in two
        // shifts, so that n = 0 shifts all out.
        size_t n = static_cast<unsigned>(std::countr_zero(nondigit)) / 8;
        v = v * pow10[n] + eightdigits(d << (63 - 8 * n) << 1);
        *value = v;
        return p + n;
    }
}

// Places. The loop counts lines as they end and does nothing more for
// them: where a line began is looked for only when a diagnostic needs a
// column, which is then a difference of two offsets in the file.
static struct {
    // The line that was current when the block began, and where it began.
    uint64_t line, start;
} blockline;
// The last line start looked for, so that many diagnostics on one long
// line look back along it once.
static struct {
    uint64_t line, start;
} foundline;

// Where the line `line`, which holds the byte at q in the current block,
// began: at the block's first line, as kept, or else past the last LF
// before q, which then lies in the block.
static uint64_t linestart(const unsigned char *q, uint64_t line)
{
    if (line == blockline.line)
        return blockline.start;
    if (line != foundline.line) {
        while (q[-1] != '\n')
            q--;
        foundline = {line, textoffset(&in, q)};
    }
    return foundline.start;
}

// The line that the byte at offset spot lies in, as a diagnostic shows it
// under its text (see excerpt), when the reader stands at p; false when
// it shows none. What it shows must not hang on where the reads happened
// to end: the reader holds the texthistory bytes before p, so a spot
// further back shows no line and nothing before p - texthistory is taken,
// and what the excerpt needs past the block is read ahead.
static bool lineat(uint64_t spot, const unsigned char *p, excerpt *ex)
{
    // The bytes within reach either side of the spot, and two more to
    // tell a CR LF just past the reach.
    static char window[2 * excerptreach + 2];
    uint64_t at = textoffset(&in, p);
    uint64_t heldfrom = at > texthistory ? at - texthistory : 0;
    if (spot < heldfrom)
        return false;
    uint64_t from = spot > excerptreach ? spot - excerptreach : 0;
    if (from < heldfrom)
        from = heldfrom;
    uint64_t to = spot + excerptreach + 2;
    uint64_t blockend = textoffset(&in, in.end);
    size_t n = static_cast<size_t>((to < blockend ? to : blockend) - from);
    memcpy(window, textbyte(&in, from), n);
    if (to > blockend) {
        size_t more = textpeek(&in, static_cast<size_t>(to - blockend));
        memcpy(window + n, in.ahead, more);
        n += more;
    }
    // The line's start: past the last LF before the spot, or left out
    // when there is none within reach.
    size_t s = static_cast<size_t>(spot - from);
    size_t b = s;
    while (b > 0 && window[b - 1] != '\n')
        b--;
    ex->cutbefore = b == 0 && from > 0;
    // Its end: an LF (a CR before it left out) or the end of the input,
    // within reach; else the line runs on and is cut.
    size_t reach = n < s + excerptreach ? n : s + excerptreach;
    size_t e = s;
    while (e < reach && window[e] != '\n')
        e++;
    ex->cutafter = false;
    if (e < n && window[e] == '\n') {
        if (e > s && window[e - 1] == '\r')
            e--;
    } else if (e < n) {
        ex->cutafter = !(window[e] == '\r' && e + 1 < n && window[e + 1] == '\n');
    }
    ex->bytes = window + b;
    ex->n = e - b;
    ex->spot = s - b;
    return true;
}

// Where the current field name began, for the diagnostic of a value
// stored under it when it is no key: its '^'. A value stored on any line
// but that of the name's own '%' has no name of its own: it began with the
// '%' that opens its line, at column 1.
static struct {
    uint64_t line, offset; // of the '^'
    // Its column, fixed when a line end inside the name ends the '^''s
    // line; until then the column is worked out from the current line.
    uint64_t column;
    uint64_t percentline; // of the name's own '%'
} nameplace;

// The line a diagnostic shows under its text, on a screen alone, with the
// spot at offset spot and the reader at p.
static excerpt shown;
static void show(place *at, uint64_t spot, const unsigned char *p)
{
    if (placesshown() && lineat(spot, p, &shown))
        at->shown = &shown;
}

// A value stored under a name that is no key, the reader at p on line
// line: reported at the name's '^', or at the '%' that opens the line when
// the value has no name of its own. Out of line: the store that calls it
// is made in place on every line.
[[gnu::noinline]] static void undefinedvalue(const char *path, uint64_t line,
                                             const unsigned char *p, const char *name,
                                             int32_t value)
{
    place at = {path, line, 1};
    uint64_t spot;
    if (nameplace.percentline == line) {
        at.line = nameplace.line;
        at.column =
            nameplace.line == line ? nameplace.offset - linestart(p, line) + 1 : nameplace.column;
        spot = nameplace.offset;
    } else {
        spot = linestart(p, line);
    }
    show(&at, spot, p);
    storefield(eventcount, nullptr, name, value, at);
}

// The diagnostics that end a load: each is reported, the file closed, and
// loadfile's result is 0.
static int fail(diagnostic d, const place &at, const char *piece = nullptr, size_t n = 0)
{
    report(d, &at, piece, n);
    textclose(&in);
    return 0;
}

int loadfile(const char *path)
{
    initevents();
    if (!textopen(&in, path))
        return fail(diagnostic::notopened, place{path, 0, 0});

    char fieldname[maxfieldname + 1] = "";
    int namelen = 0;
    // Where the values of the current name go: its field in the current
    // event, looked up when the name ends, or nullptr for a name that is no
    // key. Outside state name, fieldname stays ended where it was, so
    // ending it again changes nothing; and eventcount changes only at a '^'
    // that starts a new name, so target stays right until that name ends.
    int32_t *target = nullptr;
    uint32_t value = 0;
    state st = state::between;
    const unsigned char *p = in.next;
    const unsigned char *end = in.end;
    uint64_t line = 1;
    blockline = {1, 0};
    foundline = {0, 0};
    nameplace = {};
    reportforget();
    auto here = [&](const unsigned char *q) {
        uint64_t offset = textoffset(&in, q);
        place at = {path, line, offset - linestart(q, line) + 1};
        show(&at, offset, q);
        return at;
    };
    auto markname = [&](const unsigned char *q) {
        nameplace.line = line;
        nameplace.offset = textoffset(&in, q);
    };

    // Stores a completed value: straight into its field when the name is a
    // key, else through storefield, which reports the name. The report is
    // a call of its own, so that the store stays small enough to be made
    // in place on every line.
    auto store = [&] {
        if (target != nullptr) {
            *target = static_cast<int32_t>(value);
            return;
        }
        undefinedvalue(path, line, p, fieldname, static_cast<int32_t>(value));
    };

    // One byte, or one run of bytes, per turn; each row ends its turn with
    // continue. The zero byte past the end of a block matches no row but
    // the last of each state (in a name, a NUL is a name byte), so the end
    // of the block is tested only there, and leaves the switch to fetch the
    // next block.
    for (;;) {
        unsigned char c = *p;
        size_t eol;
        switch (st) {
        case state::between:
            if (c == '^') {
                if (eventcount >= maxevents)
                    return fail(diagnostic::toomanyevents, here(p));
                eventcount++; // a new event begins
                namelen = 0;
                markname(p);
                st = state::name;
                p++;
                continue;
            }
            if (c == '%') {
                // A value with no name of its own takes the last one.
                fieldname[namelen] = '\0';
                value = 0;
                st = state::value;
                p++;
                continue;
            }
            if (textlineend(p) != 0) {
                p = skiplineends(p, &line);
                continue;
            }
            if (p != end)
                return fail(diagnostic::badlinestart, here(p));
            break;

        case state::name:
            if (c == '%') {
                fieldname[namelen] = '\0';
                eventfield field = keyfield(fieldname);
                target = field != nullptr ? &(events[eventcount].*field) : nullptr;
                nameplace.percentline = line;
                value = 0;
                st = state::value;
                p++;
                continue;
            }
            if (c == '^') {
                // The name starts again; the event stays the same.
                namelen = 0;
                markname(p);
                p++;
                continue;
            }
            if ((eol = textlineend(p)) != 0) {
                // A line end inside a name continues the name. The line of
                // its '^' may be gone from the block when the name ends.
                if (nameplace.line == line)
                    nameplace.column = nameplace.offset - linestart(p, line) + 1;
                p += eol;
                line++;
                continue;
            }
            if (p == end)
                break;
            if (namelen < maxfieldname)
                fieldname[namelen++] = static_cast<char>(c);
            p++;
            continue;

        case state::value:
            // A run of digits, then the byte after it in the same turn. The
            // hint has the compiler favour this case, where most of a large
            // file's bytes are read.
            [[likely]] p = takedigits(p, &value);
            c = *p;
            if ((eol = textlineend(p)) != 0) {
                store();
                line++;
                // The next line most often sets the same field again: its
                // '%' is taken here as state between would take it (the
                // name is ended already).
                if (p[eol] == '%') {
                    value = 0;
                    p += eol + 1;
                    continue;
                }
                p += eol;
                st = state::between;
                continue;
            }
            if (c == '^') {
                // The next pair belongs to the same event.
                store();
                namelen = 0;
                markname(p);
                st = state::name;
                p++;
                continue;
            }
            if (c == '%') {
                // The same name again; the value starts again.
                fieldname[namelen] = '\0';
                value = 0;
                p++;
                continue;
            }
            if (p != end) {
                char byte = static_cast<char>(c);
                return fail(diagnostic::badvalue, here(p), &byte, 1);
            }
            break;
        }
        // The block is done: where its last line began is kept for the
        // next.
        if (line != blockline.line)
            blockline = {line, linestart(end, line)};
        int more = textfill(&in);
        p = in.next;
        end = in.end;
        if (!more)
            break;
    }

    if (in.failed)
        return fail(diagnostic::notread, place{path, 0, 0});
    // At the end of the input a value is complete; a name without one is
    // dropped.
    if (st == state::value)
        store();
    calcpos();
    textclose(&in);
    return 1;
}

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

// Where the current field name began, for the diagnostic of a value
// stored under it when it is no key: its '^'. A value stored on any line
// but that of the name's own '%' has no name of its own: it began with the
// '%' that opens its line.
static struct {
    uint64_t line, offset; // of the '^'
    // Where the '^''s line began. A line end inside the name ends that
    // line, which may be gone from the stream by the time the name ends:
    // it is looked for then, and only then (while the name stays on its
    // line, the current line's start is the one).
    uint64_t linestart;
    uint64_t percentline; // of the name's own '%'
} nameplace;

// The name the file goes by in diagnostics.
static const char *loadname;

// Where each event began.
static eventplace begun[maxevents + 1];

eventplace eventat(int32_t n)
{
    return begun[n];
}

static_assert(excerptneeds <= textextendmost, "a block can be made to hold a line's reach");

// Hands on diagnostic d, of the line that began at offset linestart, the
// reader standing at offset reached: where the outlet shows a line, with
// the line cut from the bytes held (those within texthistory of where the
// reader stands; the block is made to hold the rest of the line's reach
// first), and with its hint. Kept out of the loop, which needs its
// registers more than a diagnostic does.
[[gnu::cold]] static void tell(diagnostic *d, uint64_t linestart, uint64_t reached)
{
    outlet dest;
    if (outletreads(&dest)) {
        uint64_t heldfrom = reached > texthistory ? reached - texthistory : 0;
        if (d->placed && d->spot >= heldfrom) {
            uint64_t to = d->spot + excerptneeds;
            uint64_t end = textoffset(&in, in.end);
            if (to > end) {
                textextend(&in, static_cast<size_t>(to - end));
                end = textoffset(&in, in.end);
            }
            uint64_t from = heldfrom > linestart ? heldfrom : linestart;
            cutline(textbyte(&in, from), from, to < end ? to : end, linestart, d->spot, dest,
                    &d->shown);
        }
        d->sure = findhint(*d, dest);
    }
    handon(*d);
}

// A diagnostic of kind k at the byte at q, on the current line, line, the
// reader standing at p; the piece is the n bytes at s.
[[gnu::cold]] static void tellat(diagkind k, uint64_t line, const unsigned char *q,
                                 const unsigned char *p, const char *s = nullptr, size_t n = 0)
{
    diagnostic d = newdiagnostic(k, loadname);
    uint64_t linestart = textlinestart(&in, q);
    d.placed = true;
    d.line = line;
    d.spot = textoffset(&in, q);
    d.column = d.spot - linestart + 1;
    d.piece = s;
    d.piecelen = n;
    tell(&d, linestart, textoffset(&in, p));
}

// Where a name's diagnostic points: at its '^', or, for a value stored on
// a line that begins with '%' and so has no name of its own, at that
// '%'; the reader on line line at p. Its line began at *linestart.
static void atname(diagnostic *d, uint64_t line, const unsigned char *p, bool ownpercent,
                   uint64_t *linestart)
{
    *linestart = textlinestart(&in, p);
    d->placed = true;
    d->line = line;
    d->spot = *linestart;
    if (ownpercent) {
        if (nameplace.line != line)
            *linestart = nameplace.linestart;
        d->line = nameplace.line;
        d->spot = nameplace.offset;
    }
    d->column = d->spot - *linestart + 1;
}

// The name the reader holds: the first kept bytes of a name (its NUL
// at kept), more of which were dropped where cut.
struct heldname {
    const char *s;
    size_t kept;
    bool cut;
};

// A value stored with no field to go to, the reader at p on line line: a
// name that is no key, reported; or a key before the first event, whose
// value goes into slot 0, which no event is, and is said on a screen.
// Out of line: the store that calls it is made in place on every line.
[[gnu::noinline]] static void untargeted(uint64_t line, const unsigned char *p, heldname name,
                                         uint32_t value)
{
    eventfield field = keyfield(name.s);
    if (field != nullptr)
        events[0].*field = static_cast<int32_t>(value);
    diagnostic d = newdiagnostic(
        field != nullptr ? diagkind::beforeevent : diagkind::undefinedfield, loadname);
    uint64_t linestart;
    atname(&d, line, p, nameplace.percentline == line, &linestart);
    d.piece = name.s;
    d.piecelen = strlen(name.s);
    d.piecekept = name.kept;
    d.piececut = name.cut;
    tell(&d, linestart, textoffset(&in, p));
}

// A name at the input's end, the reader at p on line line: it has no
// value, and a screen is told.
[[gnu::cold]] static void novalue(uint64_t line, const unsigned char *p, heldname name)
{
    diagnostic d = newdiagnostic(diagkind::novalue, loadname);
    uint64_t linestart;
    atname(&d, line, p, true, &linestart);
    d.piece = name.s;
    d.piecelen = strlen(name.s);
    d.piecekept = name.kept;
    d.piececut = name.cut;
    tell(&d, linestart, textoffset(&in, p));
}

// The diagnostics that end a load with no place: the file cannot be
// opened or read (with why). The file is closed, and loadfile's result
// is 0.
[[gnu::cold]] static int failnamed(diagkind k)
{
    diagnostic d = newdiagnostic(k, loadname);
    d.error = in.error;
    tell(&d, 0, 0);
    textclose(&in);
    return 0;
}

// A diagnostic at the byte at p that ends the load.
[[gnu::cold]] static int failat(diagkind k, uint64_t line, const unsigned char *p,
                                const char *s = nullptr, size_t n = 0)
{
    tellat(k, line, p, p, s, n);
    textclose(&in);
    return 0;
}

// Reads the stream in, opened, to its end or to the first diagnostic that
// ends the load.
static int load()
{
    char fieldname[maxfieldname + 1] = "";
    int namelen = 0;
    bool namecut = false; // bytes of the name were dropped
    // Where the values of the current name go: its field in the current
    // event, looked up when the name ends, or nullptr for a name that is no
    // key. eventcount changes only at a '^' that starts a new name, so
    // target stays right until that name ends. The name was ended (its NUL
    // put after it) when its '%' was read, and nothing but state name
    // writes to fieldname, so a '%' that reuses the name finds it ended.
    int32_t *target = nullptr;
    uint32_t value = 0;
    state st = state::between;
    const unsigned char *p = in.next;
    const unsigned char *end = in.end;
    uint64_t line = 1;
    nameplace = {};
    // A '^' at p starts a name.
    auto startname = [&] {
        namelen = 0;
        namecut = false;
        nameplace.line = line;
        nameplace.offset = textoffset(&in, p);
        st = state::name;
        p++;
    };

    // Stores a completed value: straight into its field when the name is a
    // key and an event has begun, else through a call of its own (which
    // drops it and reports the name, or stores it into slot 0 and says
    // so), so that the store stays small enough to be made in place on
    // every line.
    auto store = [&] {
        if (target != nullptr) {
            *target = static_cast<int32_t>(value);
            return;
        }
        untargeted(line, p, {fieldname, static_cast<size_t>(namelen), namecut}, value);
        // The report may have made the block hold more of the line.
        end = in.end;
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
                    return failat(diagkind::toomanyevents, line, p);
                eventcount++; // a new event begins
                begun[eventcount] = {line, textoffset(&in, p)};
                startname();
                continue;
            }
            if (c == '%') {
                // A value with no name of its own takes the last one.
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
                return failat(diagkind::badlinestart, line, p);
            break;

        case state::name:
            if (c == '%') {
                fieldname[namelen] = '\0';
                eventfield field = keyfield(fieldname);
                // Before the first event, no event holds the value.
                target =
                    field != nullptr && eventcount > 0 ? &(events[eventcount].*field) : nullptr;
                nameplace.percentline = line;
                value = 0;
                st = state::value;
                p++;
                continue;
            }
            if (c == '^') {
                // The name starts again; the event stays the same.
                startname();
                continue;
            }
            if ((eol = textlineend(p)) != 0) {
                // A line end inside a name continues the name, and ends the
                // line of its '^' (see nameplace).
                if (nameplace.line == line)
                    nameplace.linestart = textlinestart(&in, p);
                p += eol;
                line++;
                continue;
            }
            if (p == end)
                break;
            if (namelen < maxfieldname)
                fieldname[namelen++] = static_cast<char>(c);
            else
                namecut = true;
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
                startname();
                continue;
            }
            if (c == '%') {
                // The same name again; the value starts again.
                value = 0;
                p++;
                continue;
            }
            if (p != end) {
                char byte = static_cast<char>(c);
                return failat(diagkind::badvalue, line, p, &byte, 1);
            }
            break;
        }
        int more = textfill(&in);
        p = in.next;
        end = in.end;
        if (!more)
            break;
    }

    if (in.failed)
        return failnamed(diagkind::notread);
    // At the end of the input a value is complete; a name without one is
    // dropped.
    if (st == state::value)
        store();
    if (st == state::name) {
        fieldname[namelen] = '\0';
        novalue(line, p, {fieldname, static_cast<size_t>(namelen), namecut});
    }
    calcpos();
    textclose(&in);
    return 1;
}

int loadfile(const char *path)
{
    initevents();
    loadname = path;
    if (!textopen(&in, path))
        return failnamed(diagkind::notopened);
    return load();
}

int loadbytes(const unsigned char *data, size_t n, const char *name)
{
    initevents();
    loadname = name;
    textopenbytes(&in, data, n);
    return load();
}

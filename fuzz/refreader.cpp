#include "refreader.h"

#include "../charset/escape.h"
#include "../diagnostics/diagnostic.h"
#include "../eventlist/events.h"
#include "../eventlist/qobfile.h"
#include "../screen/screen.h"
#include "../stream/textin.h"

#include <cstdint>
#include <cstring>

namespace
{

constexpr int endofinput = -1;

// The input read as text, with the place of each byte it delivers counted
// the plain way: a line ends at each delivered LF, and every other
// delivered byte is one column.
struct textbytes {
    const unsigned char *data;
    size_t size;
    size_t at;
    uint64_t line, column; // of the byte nextbyte delivers next
};

// The next byte as a text stream delivers it, or endofinput; *line and
// *column are set to its place, *offset to where it starts in the input
// (a CR LF's CR; the end of the input, or its 0x1A, for endofinput).
int nextbyte(textbytes *in, uint64_t *line, uint64_t *column, uint64_t *offset)
{
    *line = in->line;
    *column = in->column;
    *offset = in->at;
    if (in->at == in->size || in->data[in->at] == 0x1a) {
        in->at = in->size;
        return endofinput;
    }
    int c = in->data[in->at++];
    if (c == '\r' && in->at < in->size && in->data[in->at] == '\n') {
        in->at++;
        c = '\n';
    }
    if (c == '\n') {
        in->line++;
        in->column = 1;
    } else {
        in->column++;
    }
    return c;
}

enum class state { between, name, value };

// The length of the character at offset i as dest reads it, the input
// read up to offset limit.
size_t unitat(outlet dest, const unsigned char *data, uint64_t i, uint64_t limit)
{
    char shown[escaperoom];
    size_t made;
    int width;
    return showunit(dest, data + i, static_cast<size_t>(limit - i), shown, &made, &width);
}

// The line that began at offset first and holds the byte at offset spot,
// as a diagnostic shows it on dest (see excerpt), when the reader stands
// at offset at, worked out from the whole input (its first end bytes: up
// to the first 0x1A). Only the texthistory bytes before at count as held;
// the line shows the bytes within excerptreach of the spot, from its start
// to its end where those lie within reach, and whole characters: read from
// the line's start (those before the spot apart from the rest), a cut
// before the spot falls at the first character at or past the reach that
// the bytes held make certain (a byte at which dest can only begin one,
// or the line's start, held at or before it; else the spot), and a cut
// after it before the character that runs over the reach.
bool plainline(const unsigned char *data, size_t end, uint64_t first, uint64_t spot, uint64_t at,
               outlet dest, excerpt *ex)
{
    uint64_t held = at > texthistory ? at - texthistory : 0;
    if (spot < held)
        return false;
    uint64_t from = first;
    if (spot > excerptreach && from < spot - excerptreach)
        from = spot - excerptreach;
    if (from < held)
        from = held;
    if (from > first) {
        uint64_t b = first, k = held > first ? held : first;
        bool sure = first >= held;
        while (b < spot) {
            for (; k <= b && !sure; k++)
                sure = showsync(dest, data[k]);
            if (b >= from && sure)
                break;
            b += unitat(dest, data, b, spot);
        }
        from = b;
    }
    ex->cutbefore = from > first;
    uint64_t last = spot;
    while (last < end && last < spot + excerptreach && data[last] != '\n')
        last++;
    ex->cutafter = false;
    ex->ended = false;
    if (last < end && data[last] == '\n') {
        ex->ended = true;
        if (last > spot && data[last - 1] == '\r')
            last--;
    } else if (last < end && data[last] == '\r' && last + 1 < end && data[last + 1] == '\n') {
        ex->ended = true;
    } else if (last < end) {
        ex->cutafter = true;
        uint64_t i = spot;
        while (i + unitat(dest, data, i, end) <= last)
            i += unitat(dest, data, i, end);
        last = i;
    }
    ex->bytes = data + from;
    ex->n = static_cast<size_t>(last - from);
    ex->spot = static_cast<size_t>(spot - from);
    return true;
}

} // namespace

int refload(const unsigned char *data, size_t size, const char *path)
{
    initevents();
    size_t end = 0;
    while (end < size && data[end] != 0x1a)
        end++;
    textbytes in = {data, size, 0, 1, 1};
    // Hands on a diagnostic of kind k at the byte at offset spot, which is
    // in column column of line line, when the reader stands at offset at:
    // with the line there and the hint, where the outlet shows them. The
    // piece is the n bytes at s.
    auto tell = [&](diagkind k, uint64_t line, uint64_t column, uint64_t spot, uint64_t at,
                    const char *s = nullptr, size_t n = 0, size_t kept = 0, bool cut = false) {
        diagnostic d = newdiagnostic(k, path);
        d.placed = true;
        d.line = line;
        d.column = column;
        d.spot = spot;
        d.piece = s;
        d.piecelen = n;
        d.piecekept = kept;
        d.piececut = cut;
        outlet dest;
        excerpt shown;
        if (outletreads(&dest)) {
            if (plainline(data, end, spot - (column - 1), spot, at, dest, &shown))
                d.shown = shown;
            d.sure = findhint(d, dest);
        }
        handon(d);
    };
    char fieldname[maxfieldname + 1] = "";
    int namelen = 0;
    bool namecut = false;
    uint32_t value = 0;
    state st = state::between;
    // Where the current name began: its '^', or a '%' that opens a line.
    uint64_t nameline = 1, namecolumn = 1, namespot = 0;
    for (;;) {
        uint64_t line, column, at;
        int c = nextbyte(&in, &line, &column, &at);
        // A fault here; a value stored under the current name, which the
        // table takes or, for a name that is no key, is told at the name
        // when the reader stands here.
        auto fault = [&](diagkind k, const char *s = nullptr, size_t n = 0) {
            tell(k, line, column, at, at, s, n);
        };
        // A key's value before the first event goes into slot 0, and a
        // screen is told.
        auto store = [&] {
            bool key = keyfield(fieldname) != nullptr;
            if (key)
                setfield(eventcount, fieldname, static_cast<int32_t>(value));
            if (!key || eventcount == 0)
                tell(key ? diagkind::beforeevent : diagkind::undefinedfield, nameline, namecolumn,
                     namespot, at, fieldname, strlen(fieldname), static_cast<size_t>(namelen),
                     namecut);
        };
        auto markname = [&] {
            nameline = line;
            namecolumn = column;
            namespot = at;
        };
        switch (st) {
        case state::between:
            if (c == endofinput) {
                calcpos();
                return 1;
            } else if (c == '\n') {
            } else if (c == '%') {
                fieldname[namelen] = '\0';
                markname();
                value = 0;
                st = state::value;
            } else if (c == '^') {
                if (eventcount >= maxevents) {
                    fault(diagkind::toomanyevents);
                    return 0;
                }
                eventcount++;
                namelen = 0;
                namecut = false;
                markname();
                st = state::name;
            } else {
                fault(diagkind::badlinestart);
                return 0;
            }
            break;

        case state::name:
            if (c == endofinput) {
                // A name with no value: a screen is told.
                fieldname[namelen] = '\0';
                tell(diagkind::novalue, nameline, namecolumn, namespot, at, fieldname,
                     strlen(fieldname), static_cast<size_t>(namelen), namecut);
                calcpos();
                return 1;
            } else if (c == '\n') {
            } else if (c == '%') {
                fieldname[namelen] = '\0';
                value = 0;
                st = state::value;
            } else if (c == '^') {
                namelen = 0;
                namecut = false;
                markname();
            } else if (namelen < maxfieldname) {
                fieldname[namelen++] = static_cast<char>(c);
            } else {
                namecut = true;
            }
            break;

        case state::value:
            if (c == endofinput) {
                store();
                calcpos();
                return 1;
            } else if (c == '\n') {
                store();
                st = state::between;
            } else if (c == '%') {
                fieldname[namelen] = '\0';
                value = 0;
            } else if (c == '^') {
                store();
                namelen = 0;
                namecut = false;
                markname();
                st = state::name;
            } else if (c >= '0' && c <= '9') {
                value = value * 10 + static_cast<uint32_t>(c - '0');
            } else {
                char byte = static_cast<char>(c);
                fault(diagkind::badvalue, &byte, 1);
                return 0;
            }
            break;
        }
    }
}

#include "refreader.h"

#include "../diagnostics/diagnostic.h"
#include "../eventlist/events.h"
#include "../eventlist/qobfile.h"
#include "../stream/textin.h"

#include <cstdint>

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

// The line that the byte at offset spot lies in, as a diagnostic shows it
// (see excerpt), when the reader stands at offset at, worked out from the
// whole input (its first end bytes: up to the first 0x1A). Only the
// texthistory bytes before at count as held; the line shows the bytes
// within excerptreach of the spot, from its start to its end where those
// lie within reach.
bool plainline(const unsigned char *data, size_t end, uint64_t spot, uint64_t at, excerpt *ex)
{
    if (at > texthistory && spot < at - texthistory)
        return false;
    uint64_t from = 0;
    if (spot > excerptreach)
        from = spot - excerptreach;
    if (at > texthistory && from < at - texthistory)
        from = at - texthistory;
    uint64_t first = spot;
    while (first > from && data[first - 1] != '\n')
        first--;
    ex->cutbefore = first == from && from > 0;
    uint64_t last = spot;
    while (last < end && last < spot + excerptreach && data[last] != '\n')
        last++;
    ex->cutafter = false;
    if (last < end && data[last] == '\n') {
        if (last > spot && data[last - 1] == '\r')
            last--;
    } else if (last < end) {
        bool crlf = data[last] == '\r' && last + 1 < end && data[last + 1] == '\n';
        ex->cutafter = !crlf;
    }
    ex->bytes = reinterpret_cast<const char *>(data + first);
    ex->n = static_cast<size_t>(last - first);
    ex->spot = static_cast<size_t>(spot - first);
    return true;
}

} // namespace

int refload(const unsigned char *data, size_t size, const char *path)
{
    initevents();
    reportforget();
    size_t end = 0;
    while (end < size && data[end] != 0x1a)
        end++;
    textbytes in = {data, size, 0, 1, 1};
    excerpt shown;
    // The place, with the line there on a screen, of a diagnostic whose
    // spot is at offset spot, when the reader stands at offset at.
    auto withline = [&](place p, uint64_t spot, uint64_t at) {
        p.shown = placesshown() && plainline(data, end, spot, at, &shown) ? &shown : nullptr;
        return p;
    };
    char fieldname[maxfieldname + 1] = "";
    int namelen = 0;
    uint32_t value = 0;
    state st = state::between;
    // Where the current name began: its '^', or a '%' that opens a line.
    place nameat = {path, 1, 1};
    uint64_t namespot = 0;
    for (;;) {
        place here = {path, 0, 0};
        uint64_t at;
        int c = nextbyte(&in, &here.line, &here.column, &at);
        place fault = withline(here, at, at);
        switch (st) {
        case state::between:
            if (c == endofinput) {
                calcpos();
                return 1;
            } else if (c == '\n') {
            } else if (c == '%') {
                fieldname[namelen] = '\0';
                nameat = here;
                namespot = at;
                value = 0;
                st = state::value;
            } else if (c == '^') {
                if (eventcount >= maxevents) {
                    report(diagnostic::toomanyevents, &fault);
                    return 0;
                }
                eventcount++;
                namelen = 0;
                nameat = here;
                namespot = at;
                st = state::name;
            } else {
                report(diagnostic::badlinestart, &fault);
                return 0;
            }
            break;

        case state::name:
            if (c == endofinput) {
                calcpos();
                return 1;
            } else if (c == '\n') {
            } else if (c == '%') {
                fieldname[namelen] = '\0';
                value = 0;
                st = state::value;
            } else if (c == '^') {
                namelen = 0;
                nameat = here;
                namespot = at;
            } else if (namelen < maxfieldname) {
                fieldname[namelen++] = static_cast<char>(c);
            }
            break;

        case state::value:
            if (c == endofinput) {
                setfield(eventcount, fieldname, static_cast<int32_t>(value),
                         withline(nameat, namespot, at));
                calcpos();
                return 1;
            } else if (c == '\n') {
                setfield(eventcount, fieldname, static_cast<int32_t>(value),
                         withline(nameat, namespot, at));
                st = state::between;
            } else if (c == '%') {
                fieldname[namelen] = '\0';
                value = 0;
            } else if (c == '^') {
                setfield(eventcount, fieldname, static_cast<int32_t>(value),
                         withline(nameat, namespot, at));
                namelen = 0;
                nameat = here;
                namespot = at;
                st = state::name;
            } else if (c >= '0' && c <= '9') {
                value = value * 10 + static_cast<uint32_t>(c - '0');
            } else {
                char byte = static_cast<char>(c);
                report(diagnostic::badvalue, &fault, &byte, 1);
                return 0;
            }
            break;
        }
    }
}

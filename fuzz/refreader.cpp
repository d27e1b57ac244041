#include "refreader.h"

#include "../diagnostics/diagnostic.h"
#include "../eventlist/events.h"
#include "../eventlist/qobfile.h"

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
// *column are set to its place.
int nextbyte(textbytes *in, uint64_t *line, uint64_t *column)
{
    *line = in->line;
    *column = in->column;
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

} // namespace

int refload(const unsigned char *data, size_t size, const char *path)
{
    initevents();
    textbytes in = {data, size, 0, 1, 1};
    char fieldname[maxfieldname + 1] = "";
    int namelen = 0;
    uint32_t value = 0;
    state st = state::between;
    // Where the current name began: its '^', or a '%' that opens a line.
    place nameat = {path, 1, 1};
    for (;;) {
        place here = {path, 0, 0};
        int c = nextbyte(&in, &here.line, &here.column);
        switch (st) {
        case state::between:
            if (c == endofinput) {
                calcpos();
                return 1;
            } else if (c == '\n') {
            } else if (c == '%') {
                fieldname[namelen] = '\0';
                nameat = here;
                value = 0;
                st = state::value;
            } else if (c == '^') {
                if (eventcount >= maxevents) {
                    report(diagnostic::toomanyevents, &here);
                    return 0;
                }
                eventcount++;
                namelen = 0;
                nameat = here;
                st = state::name;
            } else {
                report(diagnostic::badlinestart, &here);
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
            } else if (namelen < maxfieldname) {
                fieldname[namelen++] = static_cast<char>(c);
            }
            break;

        case state::value:
            if (c == endofinput) {
                setfield(eventcount, fieldname, static_cast<int32_t>(value), nameat);
                calcpos();
                return 1;
            } else if (c == '\n') {
                setfield(eventcount, fieldname, static_cast<int32_t>(value), nameat);
                st = state::between;
            } else if (c == '%') {
                fieldname[namelen] = '\0';
                value = 0;
            } else if (c == '^') {
                setfield(eventcount, fieldname, static_cast<int32_t>(value), nameat);
                namelen = 0;
                nameat = here;
                st = state::name;
            } else if (c >= '0' && c <= '9') {
                value = value * 10 + static_cast<uint32_t>(c - '0');
            } else {
                char byte = static_cast<char>(c);
                report(diagnostic::badvalue, &here, &byte, 1);
                return 0;
            }
            break;
        }
    }
}

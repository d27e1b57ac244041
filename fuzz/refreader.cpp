#include "refreader.h"

#include "../eventlist/events.h"
#include "../eventlist/qobfile.h"
#include "../textio/textout.h"

#include <cstdint>

namespace
{

constexpr int endofinput = -1;

struct textbytes {
    const unsigned char *data;
    size_t size;
    size_t at;
};

// The next byte as a text stream delivers it, or endofinput.
int nextbyte(textbytes *in)
{
    if (in->at == in->size || in->data[in->at] == 0x1a) {
        in->at = in->size;
        return endofinput;
    }
    unsigned char c = in->data[in->at++];
    if (c == '\r' && in->at < in->size && in->data[in->at] == '\n') {
        in->at++;
        return '\n';
    }
    return c;
}

enum class state { between, name, value };

} // namespace

int refload(const unsigned char *data, size_t size)
{
    initevents();
    textbytes in = {data, size, 0};
    char fieldname[maxfieldname + 1] = "";
    int namelen = 0;
    uint32_t value = 0;
    state st = state::between;
    for (;;) {
        int c = nextbyte(&in);
        switch (st) {
        case state::between:
            if (c == endofinput) {
                calcpos();
                return 1;
            } else if (c == '\n') {
            } else if (c == '%') {
                fieldname[namelen] = '\0';
                value = 0;
                st = state::value;
            } else if (c == '^') {
                if (eventcount >= maxevents) {
                    textmessage(&textstdout, message::toomanyevents);
                    return 0;
                }
                eventcount++;
                namelen = 0;
                st = state::name;
            } else {
                textmessage(&textstdout, message::badformat);
                textmessage(&textstdout, message::badlinestart);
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
            } else if (namelen < maxfieldname) {
                fieldname[namelen++] = static_cast<char>(c);
            }
            break;

        case state::value:
            if (c == endofinput) {
                setfield(eventcount, fieldname, static_cast<int32_t>(value));
                calcpos();
                return 1;
            } else if (c == '\n') {
                setfield(eventcount, fieldname, static_cast<int32_t>(value));
                st = state::between;
            } else if (c == '%') {
                fieldname[namelen] = '\0';
                value = 0;
            } else if (c == '^') {
                setfield(eventcount, fieldname, static_cast<int32_t>(value));
                namelen = 0;
                st = state::name;
            } else if (c >= '0' && c <= '9') {
                value = value * 10 + static_cast<uint32_t>(c - '0');
            } else {
                char byte = static_cast<char>(c);
                textmessage(&textstdout, message::badvalue);
                textfilebytes(&textstdout, &byte, 1);
                textmessage(&textstdout, message::badvaluetail);
                textmessage(&textstdout, message::digitsonly);
                return 0;
            }
            break;
        }
    }
}

#include "events.h"

#include "../textio/textout.h"

event events[maxevents + 1];
int32_t eventcount;

// The defaults of an event the file says nothing about.
static const event blank = {0, -1, 0, 0, 1, 0, 0, 0};

void initevents()
{
    for (event &e : events)
        e = blank;
    eventcount = 0;
}

// The field whose key is name, or none. The keys are single bytes, so a
// name matches only when it is one byte long.
static int32_t *field(event *e, const char *name)
{
    if (name[0] == '\0' || name[1] != '\0')
        return nullptr;
    switch (name[0]) {
    case 'I':
        return &e->I;
    case 'K':
        return &e->K;
    case 'V':
        return &e->V;
    case 'L':
        return &e->L;
    case 'W':
        return &e->W;
    case 'M':
        return &e->M;
    case 'T':
        return &e->T;
    }
    return nullptr;
}

int setfield(int32_t n, const char *name, int32_t value)
{
    if (n < 0 || n > maxevents)
        return 0;
    int32_t *f = field(&events[n], name);
    if (f == nullptr) {
        // "%s は未定義のフィールドです。\n"
        textprintf(&textstdout,
                   "%s \202\315\226\242\222\350\213`\202\314\203t\203B\201[\203\213\203h\202\305"
                   "\202\267\201B\n",
                   name);
        return 0;
    }
    *f = value;
    return 1;
}

void calcpos()
{
    // Unsigned, so that a sum past the 32-bit range wraps around instead
    // of overflowing.
    uint32_t pos = 0;
    events[0].pos = 0;
    for (int32_t n = 1; n <= eventcount && n <= maxevents; n++) {
        pos += static_cast<uint32_t>(events[n].I);
        events[n].pos = static_cast<int32_t>(pos);
    }
}

#include "events.h"

#include "dropped.h"

event events[maxevents + 1];
int32_t eventcount;

// The defaults of an event the file says nothing about.
static const event defaults = {0, -1, 0, 0, 1, 0, 0, 0};

void initevents()
{
    for (event &e : events)
        e = defaults;
    eventcount = 0;
}

const eventfield keyfields[keycount] = {&event::I, &event::K, &event::V, &event::L,
                                        &event::W, &event::M, &event::T};

eventfield keyfield(const char *name)
{
    // Every key is one byte long, so only a one-byte name can equal one.
    if (name[0] != '\0' && name[1] == '\0') {
        for (int k = 0; k < keycount; k++) {
            if (name[0] == fieldkeys[k])
                return keyfields[k];
        }
    }
    return nullptr;
}

int setfield(int32_t n, const char *name, int32_t value)
{
    eventfield field = keyfield(name);
    if (field == nullptr) {
        dropvalue(name);
        return 0;
    }
    events[n].*field = value;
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

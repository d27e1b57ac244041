#include "events.h"

#include "dropped.h"

#include <array>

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

// For each byte value, 1 + the index of the key it is, or 0.
static constexpr auto keyslots = [] {
    std::array<uint8_t, 256> slots{};
    for (int k = 0; k < keycount; k++)
        slots[static_cast<unsigned char>(fieldkeys[k])] = static_cast<uint8_t>(k + 1);
    return slots;
}();

eventfield keyfield(const char *name)
{
    // Every key is one byte long, so only a one-byte name can equal one.
    int slot = keyslots[static_cast<unsigned char>(name[0])];
    if (slot == 0 || name[1] != '\0')
        return nullptr;
    return keyfields[slot - 1];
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

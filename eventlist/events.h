// The event table: the program's one data store.
#ifndef QOBLIST_EVENTLIST_EVENTS_H
#define QOBLIST_EVENTLIST_EVENTS_H

#include <cstdint>

// One event. I to T are set from the file under their keys; pos is worked
// out by calcpos.
struct event {
    int32_t I; // distance from the previous event
    int32_t K;
    int32_t V;
    int32_t L;
    int32_t W;
    int32_t M;
    int32_t T;
    int32_t pos; // running sum of I up to this event
};

// The keys: the one-letter names under which the file sets a field and
// the listing shows it, in the order a name is compared with them, which
// is the order of the fields. The hints, the tests and the table
// generators take them from here.
constexpr char fieldkeys[] = "IKVLWMT";
constexpr int keycount = sizeof fieldkeys - 1;

// A field of an event, as a pointer to member.
using eventfield = int32_t event::*;

// The field of each key, in fieldkeys's order.
constexpr eventfield keyfields[keycount] = {&event::I, &event::K, &event::V, &event::L,
                                            &event::W, &event::M, &event::T};

// Events the table holds; the reader refuses to begin one more.
constexpr int32_t maxevents = 1024;

// Event n lives in slot n, from 1 to eventcount. Slot 0 is the base of the
// position sum and is never listed.
extern event events[maxevents + 1];
extern int32_t eventcount;

// Sets every slot to the defaults and eventcount to 0.
void initevents();

// The field whose key equals name (up to its first NUL), or nullptr when
// name is no key.
eventfield keyfield(const char *name);

// Stores value into the field of event n (0 to maxevents) whose key
// equals name (up to its first NUL) and returns 1; or, when name is no
// key, stores nothing, has the value reported as dropped (dropvalue, in
// dropped.h) and returns 0. A reader that stores many values under one
// name looks the name up once, with keyfield, and stores each value into
// the field itself.
int setfield(int32_t n, const char *name, int32_t value);

// Works out pos for slots 0 to eventcount; sums wrap around in 32 bits.
void calcpos();

#endif

// What the event table does with a value given under a name that is no
// key: it has it reported, by the one function it knows of the program's
// diagnostics, defined where they are made (diagnostics/outlet.cpp).
#ifndef QOBLIST_EVENTLIST_DROPPED_H
#define QOBLIST_EVENTLIST_DROPPED_H

// A value given under name, which is no key, was dropped.
void dropvalue(const char *name);

#endif

#include "outlet.h"

#include "../eventlist/dropped.h"
#include "render.h"

#include <cstring>

// The run's outlet: standard output's, or a caller's list.
static struct {
    keepfunction keep; // nullptr: standard output
    void *context;
    outlet dest;
} run;

void outletstdout()
{
    run.keep = nullptr;
    closingreset();
}

void outletlist(outlet dest, keepfunction keep, void *context)
{
    run = {keep, context, dest};
}

level levelof(diagkind d)
{
    bool goeson =
        d == diagkind::undefinedfield || d == diagkind::novalue || d == diagkind::beforeevent;
    return goeson ? level::warning : level::error;
}

bool outletreads(outlet *dest)
{
    if (run.keep != nullptr) {
        *dest = run.dest;
        return true;
    }
    *dest = outletof(&textstdout);
    return isscreen(*dest);
}

void handon(const diagnostic &d)
{
    if (run.keep != nullptr) {
        run.keep(d, run.context);
        return;
    }
    textout *out = d.kind == diagkind::stdoutfailed ? &textstderr : &textstdout;
    outlet dest = outletof(out);
    if (isscreen(dest))
        putonscreen(out, dest, d);
    else
        putfixed(out, d);
}

void dropvalue(const char *name)
{
    diagnostic d = newdiagnostic(diagkind::undefinedfield, nullptr);
    d.piece = name;
    d.piecelen = d.piecekept = strlen(name);
    handon(d);
}

// What put writes, as a text stream in memory writes it, into out (room
// bytes): each LF without the CR the stream puts before it.
template <class writer> static size_t intomemory(char *out, size_t room, writer put)
{
    static char buf[textoutsize];
    textout mem = {-1, 0, 0, buf};
    put(&mem);
    size_t n = 0;
    for (size_t i = 0; i < mem.len && n < room; i++) {
        if (!(buf[i] == '\r' && i + 1 < mem.len && buf[i + 1] == '\n'))
            out[n++] = buf[i];
    }
    return n;
}

size_t saytext(const diagnostic &d, outlet dest, char *out, size_t room)
{
    return intomemory(out, room, [&](textout *mem) { putscreentext(mem, dest, d); });
}

size_t sayhint(const hint &h, outlet dest, char *out, size_t room)
{
    if (h.kind == hintkind::none)
        return 0;
    return intomemory(out, room, [&](textout *mem) { puthinttext(mem, dest, h); });
}

void reportsummary()
{
    if (run.keep != nullptr)
        return;
    // Only a screen counts undefined names: a run that counted none asks
    // the system nothing here.
    if (closingcounted())
        putclosingline(&textstdout, outletof(&textstdout));
}

// How standard output's outlet writes a diagnostic: as a file or a pipe
// gets it (fixed.cpp), or as a screen shows it (onscreen.cpp).
#ifndef QOBLIST_DIAGNOSTICS_RENDER_H
#define QOBLIST_DIAGNOSTICS_RENDER_H

#include "../stream/textout.h"
#include "diagnostic.h"

// The fixed texts alone, in Shift_JIS, pieces as they are.
void putfixed(textout *out, const diagnostic &d);

// The place or the program's name, the level, the text in dest's set, the
// line under it and the hint; an undefined name is counted for the
// closing line. Or the text alone, its lines joined by LF, no LF after.
void putonscreen(textout *out, outlet dest, const diagnostic &d);
void putscreentext(textout *out, outlet dest, const diagnostic &d);

// Whether undefined names were counted since closingreset; the closing
// line on out as dest shows it.
bool closingcounted();
void putclosingline(textout *out, outlet dest);
void closingreset();

#endif

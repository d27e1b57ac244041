// Where a run's diagnostics go (see diagnostic.h for what a reader hands
// on). By default to standard output, as what it is shown on reads them
// (see screen/screen.h): a file or a pipe gets the fixed Shift_JIS texts,
// byte for byte; a screen the place, the level, the text in its set, the
// line with a caret, the hint, and after a listing a closing line (see
// reportsummary). Or a caller has them kept: the tests, a language
// server.
#ifndef QOBLIST_DIAGNOSTICS_OUTLET_H
#define QOBLIST_DIAGNOSTICS_OUTLET_H

#include "diagnostic.h"

// Diagnostics go to standard output (standard error for the one that says
// standard output cannot be written), starting afresh: no undefined name
// counted yet.
void outletstdout();

// Diagnostics are handed to keep, with context, and nothing is written;
// the lines and hints are cut and found as dest reads bytes from the file
// (a screen's outlet, such as terminal(charset::utf8)).
using keepfunction = void (*)(const diagnostic &d, void *context);
void outletlist(outlet dest, keepfunction keep, void *context);

// What a screen that dest stands for shows of d, into out (room bytes,
// cut there; the length is returned): its text, its lines joined by LF,
// with no place, level, line or hint (saytext); and the text of a hint
// (sayhint). For a caller that shows diagnostics its own way.
size_t saytext(const diagnostic &d, outlet dest, char *out, size_t room);
size_t sayhint(const hint &h, outlet dest, char *out, size_t room);

// After a listing, on a screen: when the load reported undefined names,
// one line that says how many values were dropped under which names, and
// on which line the first was, since the listing may have pushed them out
// of sight. It names the file, no place: an editor that takes each
// PATH:LINE:COLUMN for an entry does not take it for one more. Pipes,
// files and lists get nothing.
void reportsummary();

#endif

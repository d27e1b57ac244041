// The program's own entry, behind the system's entry point.
#ifndef QOBLIST_APP_MAIN_H
#define QOBLIST_APP_MAIN_H

// qoblist FILE: loads the event file named by argv[1] and lists its events.
// The arguments are byte strings that the file layer can open and show
// (see rawio.h). Returns the exit status.
int qoblistmain(int argc, char **argv);

#endif

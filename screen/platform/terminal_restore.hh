// Restoring the terminal on every way out: normal end, fatal error report and
// the signals that end the program; also while the program is suspended.
#pragma once

#include <string_view>

namespace wortfix {

// Saves the terminal modes of standard input and installs the handlers for
// SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL
// and SIGTSTP (signals inherited as ignored stay ignored). Call before the
// terminal is changed; later calls do nothing. A handler restores the
// terminal if it is changed, then the signal takes its default action.
void InstallTerminalRestore();

// Restores the terminal if it is changed; afterwards it counts as unchanged,
// so a second call does nothing. For the normal end and before a fatal
// report is printed. Also registered with atexit.
void RestoreTerminal();

// For the terminal device, once it has changed the terminal. `reset` is
// written to standard output by a signal handler (so it must undo modes
// without help: mouse reports, attributes, cursor, alternate screen);
// `leave`, when given, is how RestoreTerminal undoes the changes outside a
// signal handler instead. The saved terminal modes are restored either way.
void MarkTerminalChanged(std::string_view reset, void (*leave)());

}  // namespace wortfix

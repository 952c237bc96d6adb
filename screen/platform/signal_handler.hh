// Installing a handler for a signal, the one way the terminal's devices do
// it: an empty mask, the flags given, the previous action kept on request.
#pragma once

#include <csignal>

namespace wortfix {

// Installs `handler` for the signal with `flags`; `previous`, when given,
// receives the action it replaces.
void InstallSignalHandler(int signal_number, void (*handler)(int), int flags, struct sigaction* previous = nullptr);

}  // namespace wortfix

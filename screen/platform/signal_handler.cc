#include "screen/platform/signal_handler.hh"

namespace wortfix {

void InstallSignalHandler(int signal_number, void (*handler)(int), int flags, struct sigaction* previous)
{
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal_number, &action, previous);
}

}  // namespace wortfix

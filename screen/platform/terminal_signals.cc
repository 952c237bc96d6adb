#include "screen/platform/terminal_signals.hh"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "base/file_error.hh"
#include "screen/platform/signal_handler.hh"

namespace wortfix {
namespace {

volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t resumed = 0;
int wake_pipe[2] = {-1, -1};
struct sigaction previous_winch{};
struct sigaction previous_cont{};
bool installed = false;

void Wake()
{
    const int saved_errno = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(wake_pipe[1], &byte, 1);
    errno = saved_errno;
}

void OnResize(int)
{
    resized = 1;
    Wake();
}

void OnContinue(int)
{
    resumed = 1;
    resized = 1;
    Wake();
}

}  // namespace

TerminalSignals::TerminalSignals()
{
    if (installed) throw std::logic_error("the terminal signals are installed once");
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) throw FileError(errno, "", "TerminfoTerminal");
    installed = true;
    resized = 0;
    resumed = 0;
    InstallSignalHandler(SIGWINCH, OnResize, SA_RESTART, &previous_winch);
    InstallSignalHandler(SIGCONT, OnContinue, SA_RESTART, &previous_cont);
}

TerminalSignals::~TerminalSignals()
{
    sigaction(SIGWINCH, &previous_winch, nullptr);
    sigaction(SIGCONT, &previous_cont, nullptr);
    for (int& fd : wake_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    installed = false;
}

int TerminalSignals::WakeDescriptor() const { return wake_pipe[0]; }

void TerminalSignals::DrainWakes()
{
    char drain[64];
    while (read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
}

bool TerminalSignals::TakeResize()
{
    if (!resized) return false;
    resized = 0;
    return true;
}

bool TerminalSignals::TakeResume()
{
    if (!resumed) return false;
    resumed = 0;
    return true;
}

}  // namespace wortfix

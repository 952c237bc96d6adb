#include "screen/platform/terminal_restore.hh"

#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "screen/platform/signal_handler.hh"

namespace wortfix {
namespace {

constexpr int TerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Shared with the handlers. The reset bytes and the leave hook only change
// with the handled signals blocked; `changed` is set last and cleared first.
char reset_bytes[512];
std::size_t reset_length = 0;
void (*leave_hook)() = nullptr;
volatile std::sig_atomic_t changed = 0;
termios saved_modes{};
bool have_saved_modes = false;
bool installed = false;

void WriteAll(const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = write(STDOUT_FILENO, data, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Async-signal-safe: no stdio, no allocation, no curses.
void UndoFromHandler()
{
    if (!changed) return;
    WriteAll(reset_bytes, reset_length);
    if (have_saved_modes) tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
}

void OnTerminatingSignal(int signal_number)
{
    UndoFromHandler();
    changed = 0;
    // Installed with SA_RESETHAND | SA_NODEFER: this now takes the default action.
    raise(signal_number);
}

void OnStop(int)
{
    // This handler returns into the interrupted code after SIGCONT, which may be about to read
    // errno.
    const int saved_errno = errno;
    UndoFromHandler();
    // `changed` stays set: the terminal device takes the terminal again on SIGCONT.
    struct sigaction default_action{};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    struct sigaction own_action{};
    sigaction(SIGTSTP, &default_action, &own_action);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    // SIGTSTP is blocked while its own handler runs; without this the raise would stay pending
    // until the handler had returned.
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);  // stops here until SIGCONT
    sigaction(SIGTSTP, &own_action, nullptr);
    errno = saved_errno;
}

class HandledSignalsBlocked {
public:
    HandledSignalsBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal_number : TerminatingSignals) sigaddset(&set, signal_number);
        sigaddset(&set, SIGTSTP);
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~HandledSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    HandledSignalsBlocked(const HandledSignalsBlocked&) = delete;
    HandledSignalsBlocked& operator=(const HandledSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

// A signal inherited as ignored stays ignored.
void InstallUnlessIgnored(int signal_number, void (*handler)(int), int flags)
{
    struct sigaction current{};
    if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    InstallSignalHandler(signal_number, handler, flags);
}

}  // namespace

void InstallTerminalRestore()
{
    if (installed) return;
    installed = true;
    have_saved_modes = tcgetattr(STDIN_FILENO, &saved_modes) == 0;
    for (const int signal_number : TerminatingSignals)
        InstallUnlessIgnored(signal_number, OnTerminatingSignal, SA_RESETHAND | SA_NODEFER);
    InstallUnlessIgnored(SIGTSTP, OnStop, SA_RESTART);
    std::atexit(RestoreTerminal);
}

void MarkTerminalChanged(std::string_view reset, void (*leave)())
{
    const HandledSignalsBlocked blocked;
    // Limits the copy to the buffer: of 600 bytes the first 512 are kept.
    reset_length = std::min(reset.size(), sizeof reset_bytes);
    std::memcpy(reset_bytes, reset.data(), reset_length);
    leave_hook = leave;
    changed = 1;
}

void RestoreTerminal()
{
    if (!changed) return;
    void (*leave)() = nullptr;
    {
        const HandledSignalsBlocked blocked;
        leave = leave_hook;
        // Taken out before it runs, so the hook is called at most once for each
        // MarkTerminalChanged.
        leave_hook = nullptr;
    }
    // A signal while `leave` runs still writes the reset bytes: harmless twice.
    if (leave) leave();
    else WriteAll(reset_bytes, reset_length);
    // TCSADRAIN waits until the reset bytes have been sent before the modes change.
    if (have_saved_modes) tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes);
    changed = 0;
}

}  // namespace wortfix

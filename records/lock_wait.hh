// Waiting for the lock of a record file that another process holds: the
// record layer polls the lock and asks a LockWait, at every poll, whether to
// go on; the tool and the program say in their own way what is waited for.
#pragma once

#include <chrono>
#include <string>

#include "base/file_error.hh"

namespace wortfix {

// How often a held lock is tried again.
inline constexpr std::chrono::milliseconds LockPollInterval{50};
// A lock held this long is a wait worth telling the user about; a shorter
// one (another program's append) passes unnoticed.
inline constexpr std::chrono::milliseconds LockQuietTime{500};

class LockWait {
public:
    virtual ~LockWait() = default;
    // Once per wait, when the lock of the file `name` has been held by
    // another for LockQuietTime: say what is waited for (LockWaitNotice).
    virtual void WaitBegins(const std::string& name) = 0;
    // At every poll while another holds the lock, from the first refusal
    // on; waited is the time since then. false gives up: the operation
    // throws LockAbandoned before it has read or written anything.
    virtual bool KeepWaiting(std::chrono::milliseconds waited) = 0;
    // The lock was taken after WaitBegins.
    virtual void WaitEnds() {}
};

// Takes the exclusive advisory lock (flock) of fd, which opens the file or
// directory `name`. Without a LockWait it blocks until the lock comes;
// with one it polls, tells it of a long wait, and throws LockAbandoned when
// it gives up. Any other failure is a FileError at place.
void LockExclusively(int fd, const std::string& name, const char* place, LockWait* wait);
// The same for the shared lock, which a reader takes to wait for a writer.
void LockShared(int fd, const std::string& name, const char* place, LockWait* wait);

// "WORTFIXX.DBS wird gerade von einem anderen Vorgang benutzt – warte …"
// (UTF-8).
std::string LockWaitNotice(const std::string& name);

// A wait given up: nothing of the operation was written. A FileError, so that
// every report of a failed write covers it; the places that let the user give
// up catch it first.
class LockAbandoned : public FileError {
public:
    LockAbandoned(const std::string& name, const std::string& place, std::chrono::milliseconds waited);
    std::chrono::milliseconds Waited() const { return waited_; }

private:
    std::chrono::milliseconds waited_;
};

}  // namespace wortfix

// How the data tool waits for a database that another process uses: quietly
// at first, then with one line on standard error, and at most a given time
// over the whole run (--wait SECONDS), after which the write is given up.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "records/lock_wait.hh"

namespace wortfix {

// What --wait waits at most when it is not given.
inline constexpr std::chrono::seconds DefaultLockWait{30};

class BoundedLockWait : public LockWait {
public:
    BoundedLockWait(std::chrono::milliseconds limit, std::ostream& notices) : limit_(limit), notices_(notices) {}

    void WaitBegins(const std::string& name) override;
    bool KeepWaiting(std::chrono::milliseconds waited) override;

private:
    std::chrono::milliseconds limit_;
    std::ostream& notices_;
    // The time waited in waits that ended, so that the limit holds for the
    // whole run, however many files it locks.
    std::chrono::milliseconds spent_{0};
    std::chrono::milliseconds current_{0};
};

// The value of --wait: whole seconds from 0 to 86400; nothing for anything else.
std::optional<std::chrono::seconds> ParseLockWaitSeconds(const std::string& text);

}  // namespace wortfix

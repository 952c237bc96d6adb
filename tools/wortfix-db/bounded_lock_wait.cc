#include "tools/wortfix-db/bounded_lock_wait.hh"

#include "base/visible_text.hh"

namespace wortfix {

void BoundedLockWait::WaitBegins(const std::string& name)
{
    notices_ << "wortfix-db: " << VisibleText(LockWaitNotice(name)) << std::endl;
}

bool BoundedLockWait::KeepWaiting(std::chrono::milliseconds waited)
{
    // A wait that starts anew (waited fell back) adds the last one to the sum.
    if (waited < current_) spent_ += current_;
    current_ = waited;
    return spent_ + waited < limit_;
}

std::optional<std::chrono::seconds> ParseLockWaitSeconds(const std::string& text)
{
    if (text.empty() || text.size() > 5) return std::nullopt;
    long seconds = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        seconds = seconds * 10 + (c - '0');
    }
    if (seconds > 86400) return std::nullopt;
    return std::chrono::seconds(seconds);
}

}  // namespace wortfix

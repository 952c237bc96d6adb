// The program's wait for a database that another process uses: after the
// record layer's quiet time the message line says which file is waited for
// and that Esc gives the wait up; when the lock comes, the message that stood
// there before comes back.
#pragma once

#include <string>

#include "records/lock_wait.hh"
#include "shell/program.hh"

namespace wortfix {

// The message while the file `name` (12 characters) is waited for:
// "WORTFIXX.DBS belegt, warte... ESC=ABBRUCH" (CP437, 41 characters).
std::string LockWaitMessage(const std::string& name);

// Hears of the waits of program.files for as long as it lives; a store that
// the user gives up with Esc throws LockAbandoned, which the store catches.
class MessageLineLockWait : public LockWait {
public:
    explicit MessageLineLockWait(Program& program);
    ~MessageLineLockWait() override;
    MessageLineLockWait(const MessageLineLockWait&) = delete;
    MessageLineLockWait& operator=(const MessageLineLockWait&) = delete;

    void WaitBegins(const std::string& name) override;
    bool KeepWaiting(std::chrono::milliseconds waited) override;
    void WaitEnds() override;

private:
    Program& program_;
    std::string previous_message_;
    bool shown_ = false;
};

}  // namespace wortfix

#include "shell/lock_wait_message.hh"

#include <filesystem>

#include "base/codepage.hh"
#include "records/database_files.hh"
#include "shell/title_line.hh"

namespace wortfix {

// A directory is waited for by its path; the message line has room for its
// last part.
std::string LockWaitMessage(const std::string& name)
{
    return std::filesystem::path(name).filename().string() + Cp437(" belegt, warte... ESC=ABBRUCH");
}

MessageLineLockWait::MessageLineLockWait(Program& program) : program_(program) { program_.files.SetLockWait(this); }

MessageLineLockWait::~MessageLineLockWait() { program_.files.SetLockWait(nullptr); }

void MessageLineLockWait::WaitBegins(const std::string& name)
{
    previous_message_ = program_.shell.MessageText;
    shown_ = true;
    program_.shell.MessageText = LockWaitMessage(name);
    ShowMessage(program_);
    program_.console.Flush();
}

bool MessageLineLockWait::KeepWaiting(std::chrono::milliseconds)
{
    // Before the message stands there, a key is left for whoever reads next.
    if (!shown_) return true;
    // Keys typed meanwhile would act blindly once the store is done: only
    // Esc counts, the rest is dropped.
    for (KeyCode key = program_.input.PollKey(); !key.empty(); key = program_.input.PollKey())
        if (key == Keys::Esc) {
            shown_ = false;
            return false;
        }
    return true;
}

void MessageLineLockWait::WaitEnds()
{
    program_.shell.MessageText = previous_message_;
    ShowMessage(program_);
    shown_ = false;
}

}  // namespace wortfix

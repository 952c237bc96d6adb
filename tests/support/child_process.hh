// Running a piece of a test in a child process: under limits the test itself
// must not bear (a file-size limit, another user), and with a deadline, so
// that code that would block for ever fails the test instead of hanging it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace wortfix {

struct ChildResult {
    bool exited = false;
    int code = -1;
    int signal = 0;  // SIGALRM: the deadline passed

    bool TimedOut() const { return signal == SIGALRM; }
    std::string Describe() const
    {
        if (exited) return "exit " + std::to_string(code);
        return TimedOut() ? std::string("still running at the deadline") : "signal " + std::to_string(signal);
    }
};

// Runs body in a child that the deadline (seconds) ends with SIGALRM; its
// result is the child's exit code, an escaping exception exits with 99.
inline ChildResult RunInChild(const std::function<int()>& body, unsigned deadline = 20)
{
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(deadline);
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    ChildResult result;
    result.exited = WIFEXITED(status);
    if (result.exited) result.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

}  // namespace wortfix

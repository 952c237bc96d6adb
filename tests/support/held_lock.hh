// Another process holding the lock of a record file: a child that opens the
// file, takes flock(LOCK_EX) on it and keeps it until Release (or for a given
// time, for a test that runs a tool meanwhile). Its deadline ends it in any case.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace wortfix {

class HeldLock {
public:
    // Returns once the child holds the lock; with `hold` the child gives it
    // up by itself after that time.
    explicit HeldLock(const std::filesystem::path& file,
                      std::optional<std::chrono::milliseconds> hold = std::nullopt, unsigned deadline = 60)
    {
        int ready[2];
        int release[2];
        // Close-on-exec: a tool the test starts meanwhile must not keep the
        // release pipe open, or the lock would outlive Release.
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        child_ = ::fork();
        if (child_ < 0) throw std::runtime_error("fork");
        if (child_ == 0) {
            ::signal(SIGALRM, SIG_DFL);
            ::alarm(deadline);
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            char byte = 'L';
            if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
            if (hold) {
                ::usleep(static_cast<useconds_t>(hold->count() * 1000));
            } else {
                while (::read(release[0], &byte, 1) > 0) {
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char byte = 0;
        const bool locked = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (!locked) {
            Release();
            throw std::runtime_error("the child could not lock " + file.string());
        }
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // The lock is free when this returns.
    void Release()
    {
        if (release_ >= 0) ::close(release_);
        release_ = -1;
        if (child_ > 0) {
            int status = 0;
            while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int release_ = -1;
};

}  // namespace wortfix

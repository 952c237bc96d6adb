#include "records/lock_wait.hh"

#include <sys/file.h>

#include <cerrno>
#include <thread>

namespace wortfix {
namespace {

std::string AbandonedText(const std::string& name, std::chrono::milliseconds waited)
{
    const auto seconds = std::chrono::round<std::chrono::seconds>(waited).count();
    return name + " wurde " + std::to_string(seconds) + (seconds == 1 ? " Sekunde" : " Sekunden") +
           " lang von einem anderen Vorgang benutzt; in " + name +
           " wurde nichts geschrieben. Bitte warten, bis der andere Vorgang endet, und es erneut versuchen.";
}

void Lock(int fd, int operation, const std::string& name, const char* place, LockWait* wait)
{
    if (wait == nullptr) {
        while (::flock(fd, operation) != 0)
            if (errno != EINTR) throw FileError(errno, name, place);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    bool told = false;
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0) break;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) throw FileError(errno, name, place);
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (!told && waited >= LockQuietTime) {
            wait->WaitBegins(name);
            told = true;
        }
        if (!wait->KeepWaiting(waited)) throw LockAbandoned(name, place, waited);
        std::this_thread::sleep_for(LockPollInterval);
    }
    if (told) wait->WaitEnds();
}

}  // namespace

void LockExclusively(int fd, const std::string& name, const char* place, LockWait* wait)
{
    Lock(fd, LOCK_EX, name, place, wait);
}

void LockShared(int fd, const std::string& name, const char* place, LockWait* wait)
{
    Lock(fd, LOCK_SH, name, place, wait);
}

std::string LockWaitNotice(const std::string& name)
{
    return name + " wird gerade von einem anderen Vorgang benutzt – warte …";
}

LockAbandoned::LockAbandoned(const std::string& name, const std::string& place, std::chrono::milliseconds waited)
    : FileError(FileError::Described(EWOULDBLOCK, name, place, AbandonedText(name, waited))), waited_(waited)
{
}

}  // namespace wortfix

#include "records/lock_wait.hh"

#include <cerrno>

namespace wortfix {
namespace {

std::string AbandonedText(const std::string& name, std::chrono::milliseconds waited)
{
    const auto seconds = std::chrono::round<std::chrono::seconds>(waited).count();
    return name + " wurde " + std::to_string(seconds) + (seconds == 1 ? " Sekunde" : " Sekunden") +
           " lang von einem anderen Vorgang benutzt; in " + name +
           " wurde nichts geschrieben. Bitte warten, bis der andere Vorgang endet, und es erneut versuchen.";
}

}  // namespace

std::string LockWaitNotice(const std::string& name)
{
    return name + " wird gerade von einem anderen Vorgang benutzt – warte …";
}

LockAbandoned::LockAbandoned(const std::string& name, const std::string& place, std::chrono::milliseconds waited)
    : FileError(FileError::Described(EWOULDBLOCK, name, place, AbandonedText(name, waited))), waited_(waited)
{
}

}  // namespace wortfix

#include "tools/wortfix-db/term_index_upkeep.hh"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/file_error.hh"
#include "records/atomic_file.hh"
#include "records/data_directory.hh"
#include "records/data_set_replacement.hh"
#include "records/lock_wait.hh"
#include "records/term_index.hh"
#include "tools/wortfix-db/base_form_table.hh"
#include "tools/wortfix-db/spelling_dictionary.hh"

namespace wortfix {
namespace {

// A lookup never waits for another writer: whoever holds the directory's
// lock writes the index itself (another lookup) or replaces the set
// (an update), and the next lookup looks again.
class NoWait : public LockWait {
public:
    void WaitBegins(const std::string&) override {}
    bool KeepWaiting(std::chrono::milliseconds) override { return false; }
};

// The spelling dictionary failed while the base forms were made.
struct NoBaseForms {};

bool IsInstalledData(const std::filesystem::path& directory)
{
    std::error_code error;
    const std::filesystem::path installed = InstalledDataOfProgram();
    return !installed.empty() && std::filesystem::equivalent(directory, installed, error);
}

// Nothing, or a regular file of ours, under the index's name.
bool IndexNameIsFree(const std::filesystem::path& directory)
{
    struct stat status {};
    if (::lstat((directory / TermIndexFileName).c_str(), &status) != 0) return errno == ENOENT;
    return S_ISREG(status.st_mode);
}

// Whether the dictionary's files can be read, looked at before the databases
// are, so that a system without it pays for no index that is never written.
bool DictionaryUsable()
{
    std::string problem;
    ExpandedBaseForms(SpellingDictionaryBase(), [](std::string_view) { return false; }, problem);
    return problem.empty();
}

bool IsStale(const std::filesystem::path& directory)
{
    const auto index = TermIndex::Open(directory);
    return !index || !index->CoversAll();
}

}  // namespace

bool RenewTermIndexForLookup(const std::filesystem::path& directory, std::ostream* notices)
{
    if (::access(directory.c_str(), W_OK | X_OK) != 0 || IsInstalledData(directory)) return false;
    try {
        NoWait no_wait;
        const DataDirectoryLock lock(directory, &no_wait);
        // Looked at again under the lock: another lookup may have written it
        // meanwhile, and a replacement cut short changes the set at the next start.
        if (ReplacementPending(directory) || !IndexNameIsFree(directory) || !IsStale(directory)) return false;
        if (!DictionaryUsable()) return false;
        RemoveStaleTemporaries(directory / TermIndexFileName);
        if (notices != nullptr)
            *notices << "wortfix-db: Das Begriffsverzeichnis " << TermIndexFileName
                     << " fehlt oder ist veraltet und wird jetzt einmal neu geschrieben, damit die nächsten "
                        "Antworten schnell kommen; das dauert einige Sekunden.\n"
                     << std::flush;
        WriteTermIndex(directory, [](const std::function<bool(std::string_view)>& is_term) {
            std::string problem;
            auto pairs = ExpandedBaseForms(SpellingDictionaryBase(), is_term, problem);
            if (!problem.empty()) throw NoBaseForms{};
            return pairs;
        });
        return true;
    } catch (const FileError&) {
        return false;
    } catch (const NoBaseForms&) {
        return false;
    }
}

}  // namespace wortfix

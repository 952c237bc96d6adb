#include "records/directory_listing.hh"
#include "records/data_directory.hh"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/error_text.hh"
#include "base/file_error.hh"
#include "records/atomic_file.hh"
#include "records/data_upgrade.hh"
#include "records/info_file.hh"
#include "records/letter_rules.hh"

#ifndef WORTFIX_INSTALLED_DATA_DIR
#define WORTFIX_INSTALLED_DATA_DIR ""
#endif

namespace wortfix {
namespace {

constexpr const char* Place = "PrepareDataDirectory";

std::string HomeOfUser(SettingsReader& settings)
{
    std::string home = settings.Text("HOME", "");
    if (!home.empty()) return home;
    // getpwuid_r puts the strings into this buffer and pw_dir points into it, so the path is
    // copied to home before the buffer goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        home = found->pw_dir;
    return home;
}

// Copies source to target through a temporary name; an existing target is
// never touched, and an interrupted copy leaves nothing under the real name.
void CopyWithoutReplacing(const std::filesystem::path& source, const std::filesystem::path& target)
{
    const auto contents = ReadInstalledFileIfPresent(source, Place);
    if (!contents) throw FileError(ENOENT, source.string(), Place);
    WriteFileAtomically(target, *contents, Existing::Keep);
}

// "Das Datenverzeichnis /x/wortfix lässt sich nicht anlegen: ... (Fehler 13).
// Bitte ..." with the way out for every cause: another directory.
FileError Unusable(int error_number, const std::string& directory, const std::string& what)
{
    return FileError::Described(error_number, directory, Place,
                                "Das Datenverzeichnis " + directory + " " + what + ": " + ErrorCauseText(error_number) +
                                    ". Bitte mit WORTFIX_DATA=VERZEICHNIS ein beschreibbares Verzeichnis angeben.");
}

// Missing, empty, or holding only what the program put there itself (an
// empty WORTFIX0.DBS after a start that found no installed data, say): a
// directory to be filled like an empty one.
bool IsMissingOrEmpty(const std::filesystem::path& directory)
{
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(directory, error))) return true;
    if (!std::filesystem::is_directory(directory, error)) return false;
    try {
        for (const auto& entry : DirectoryEntries(directory, Place))
            if (!IsOwnDataFileName(entry.path().filename().string())) return false;
    } catch (const FileError&) {
        return false;  // what cannot be listed is not taken for empty
    }
    return true;
}

// Whether the chosen directory gets the installed files now.
bool IsToBeFilled(const DataDirectoryChoice& choice)
{
    // The per-user directory qualifies at every start, so files deleted there or added by an
    // install are copied in; a named one qualifies only while it is missing or empty.
    return choice.per_user || (choice.named && IsMissingOrEmpty(choice.directory));
}

// "Das Datenverzeichnis … hält keine Datenbank: unter … liegen keine
// installierten Stammdaten …"
std::string NoMasterDataText(const std::filesystem::path& directory, const std::filesystem::path& looked)
{
    return "Das Datenverzeichnis " + directory.string() + " hält keine Datenbank, und unter " +
           (looked.empty() ? std::string("(keinem Verzeichnis)") : looked.string()) +
           " liegen keine installierten Stammdaten, aus denen es sich füllen ließe; das Wörterbuch ist leer. "
           "Bitte das Paket wortfix installieren oder mit WORTFIX_DATA ein Verzeichnis mit den Datenbanken "
           "WORTFIXA.DBS … WORTFIXZ.DBS angeben.";
}

}  // namespace

DataDirectoryChoice ChooseDataDirectory(const DataDirectoryInputs& inputs)
{
    // The flags are per_user and named, in that order. The two returns with the current directory
    // set neither, so nothing is created or filled there.
    if (!inputs.wortfix_data.empty()) return {inputs.wortfix_data, false, true};
    if (inputs.current_holds_databases) return {inputs.current, false};
    const std::filesystem::path xdg = inputs.xdg_data_home;
    if (!xdg.empty() && xdg.is_absolute()) return {xdg / "wortfix", true};
    if (!inputs.home.empty()) return {std::filesystem::path(inputs.home) / ".local" / "share" / "wortfix", true};
    return {inputs.current, false};
}

bool HoldsDatabaseFiles(const std::filesystem::path& directory)
{
    for (const char letter : DatabaseLetters) {
        std::error_code error;
        if (std::filesystem::exists(directory / *DatabaseFileName(letter), error)) return true;
    }
    return false;
}

std::filesystem::path InstalledDataDirectory(const std::filesystem::path& executable,
                                             const std::filesystem::path& fallback)
{
    if (executable.empty()) return fallback;
    // /opt/w/bin/prog gives /opt/w and from there /opt/w/share/wortfix/master.
    const auto beside = executable.parent_path().parent_path() / InstalledDataSubdirectory;
    std::error_code error;
    if (std::filesystem::is_directory(beside, error)) return beside;
    // A known executable without data beside it gives an empty path, which the filling takes as
    // nothing to copy.
    return {};
}

std::filesystem::path InstalledDataOfProgram()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return InstalledDataDirectory(error ? std::filesystem::path() : executable, WORTFIX_INSTALLED_DATA_DIR);
}

std::filesystem::path InstalledDataPlaceOfProgram()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return WORTFIX_INSTALLED_DATA_DIR;
    return executable.parent_path().parent_path() / InstalledDataSubdirectory;
}

bool IsOwnDataFileName(std::string_view name)
{
    return name == InfoFileName || name.starts_with(".wortfix-") || name.starts_with(".WORTFIX");
}

void FillDataDirectory(const std::filesystem::path& to, const std::filesystem::path& from)
{
    std::error_code error;
    if (from.empty() || !std::filesystem::is_directory(from, error)) return;
    if (std::filesystem::equivalent(from, to, error)) return;
    for (const auto& entry : DirectoryEntries(from, Place)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || !entry.is_regular_file(error)) continue;
        const auto target = to / name;
        const auto existing = std::filesystem::symlink_status(target, error);
        if (name == InfoFileName && std::filesystem::is_regular_file(existing) &&
            std::filesystem::file_size(target, error) == 0 && !error) {
            // Created empty by a start that found nothing to fill from: it
            // holds nothing of the user's.
            const auto contents = ReadInstalledFileIfPresent(entry.path(), Place);
            if (contents) WriteFileAtomically(target, *contents);
            continue;
        }
        if (std::filesystem::exists(existing)) continue;
        CopyWithoutReplacing(entry.path(), target);
    }
    if (const int failure = SyncDirectory(to)) throw FileError(failure, to.string(), Place);
}

DataDirectoryInputs DataDirectoryInputsFrom(SettingsReader& settings)
{
    DataDirectoryInputs inputs;
    inputs.wortfix_data = settings.Text("WORTFIX_DATA", "");
    inputs.xdg_data_home = settings.Text("XDG_DATA_HOME", "");
    inputs.home = HomeOfUser(settings);
    std::error_code error;
    inputs.current = std::filesystem::current_path(error);
    if (error) throw FileError(error.value(), ".", Place);
    inputs.current_holds_databases = HoldsDatabaseFiles(inputs.current);
    return inputs;
}

std::filesystem::path PrepareDataDirectory(SettingsReader& settings, LockWait* wait,
                                           std::vector<std::string>* notices)
{
    const DataDirectoryInputs inputs = DataDirectoryInputsFrom(settings);
    const DataDirectoryChoice choice = ChooseDataDirectory(inputs);
    std::error_code error;
    const std::string name = choice.directory.string();
    // An update of the data cut short is completed or dropped before any
    // file of the directory is looked at.
    if (std::filesystem::is_directory(choice.directory, error)) RecoverDataUpgrade(choice.directory, wait);
    if (IsToBeFilled(choice)) {
        std::filesystem::create_directories(choice.directory, error);
        if (error) throw Unusable(error.value(), name, "lässt sich nicht anlegen");
        const std::filesystem::path installed = InstalledDataOfProgram();
        try {
            FillDataDirectory(choice.directory, installed);
        } catch (const FileError& failure) {
            throw Unusable(failure.ErrorNumber(), name, "lässt sich nicht mit den installierten Daten füllen");
        }
        try {
            if (!ReadDataStamp(choice.directory))
                if (const auto master = ReadMasterSet(installed)) StampFilledDirectory(choice.directory, *master);
        } catch (const FileError&) {
            // A directory that takes no stamp (read-only, say) is offered no
            // update, which it could not take either; the dictionary works.
        }
        if (notices != nullptr && !HoldsDatabaseFiles(choice.directory))
            notices->push_back(
                NoMasterDataText(choice.directory, installed.empty() ? InstalledDataPlaceOfProgram() : installed));
    } else if (choice.named && std::filesystem::is_directory(choice.directory, error) &&
               !HoldsDatabaseFiles(choice.directory)) {
        // Most likely a mistyped WORTFIX_DATA: an empty dictionary in a
        // directory of other files would only hide that.
        throw FileError::Described(ENOENT, name, Place,
                                   "Das Datenverzeichnis " + name +
                                       " (WORTFIX_DATA) enthält andere Dateien, aber keine Datenbank "
                                       "WORTFIXA.DBS … WORTFIXZ.DBS. Bitte mit WORTFIX_DATA ein leeres "
                                       "Verzeichnis oder eines mit den Datenbanken angeben.");
    }
    const int fd = ::open(choice.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw Unusable(errno, name, "lässt sich nicht öffnen");
    ::close(fd);
    // Relative to the start directory once, so that no later open depends on
    // the working directory.
    return inputs.current / choice.directory;
}

std::filesystem::path DataDirectoryToRead(SettingsReader& settings)
{
    const DataDirectoryInputs inputs = DataDirectoryInputsFrom(settings);
    const DataDirectoryChoice choice = ChooseDataDirectory(inputs);
    // Before the first start the chosen directory may be missing, so the installed databases are
    // read in place; as soon as the chosen one holds a single database, it is used.
    if (IsToBeFilled(choice) && !HoldsDatabaseFiles(choice.directory)) {
        const std::filesystem::path installed = InstalledDataOfProgram();
        if (!installed.empty() && HoldsDatabaseFiles(installed)) return installed;
    }
    // An absolute choice replaces current in this join; a relative one is appended, so data below
    // /srv becomes /srv/data.
    return inputs.current / choice.directory;
}

}  // namespace wortfix

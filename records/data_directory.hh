// Where the data lives: the choice of the data directory and its first
// filling from the installed data. The directory is a value every file is
// opened below; the process's working directory is never changed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.hh"
#include "records/lock_wait.hh"

namespace wortfix {

// What the choice depends on; environment values are empty when unset.
struct DataDirectoryInputs {
    std::string wortfix_data;   // WORTFIX_DATA
    std::string xdg_data_home;  // XDG_DATA_HOME
    std::string home;           // HOME, or the home directory of the user
    std::filesystem::path current;
    bool current_holds_databases = false;
};

struct DataDirectoryChoice {
    std::filesystem::path directory;
    // The per-user directory: created when missing and given the installed
    // files it lacks.
    bool per_user = false;
    // Named by WORTFIX_DATA: created and filled when missing or empty; one
    // that holds other files but no databases is refused.
    bool named = false;

    bool operator==(const DataDirectoryChoice&) const = default;
};

// WORTFIX_DATA if set; else the current directory if it holds database files;
// else $XDG_DATA_HOME/wortfix (only an absolute XDG_DATA_HOME counts), else
// $HOME/.local/share/wortfix; without any home the current directory.
DataDirectoryChoice ChooseDataDirectory(const DataDirectoryInputs& inputs);

// The inputs as they are now: the settings, the user's home and the current
// directory. Throws FileError when the current directory is gone.
DataDirectoryInputs DataDirectoryInputsFrom(SettingsReader& settings);

// True when directory holds any of WORTFIXA.DBS ... WORTFIXZ.DBS.
bool HoldsDatabaseFiles(const std::filesystem::path& directory);

// Where the installed master data lie below a prefix: share/wortfix/master,
// a directory of their own, so that an install with the prefix ~/.local never
// writes into the per-user directory ~/.local/share/wortfix.
inline constexpr const char* InstalledDataSubdirectory = "share/wortfix/master";

// <prefix>/share/wortfix/master beside the bin directory of executable, when
// it exists; fallback (the directory of the configured prefix) only when the
// executable is unknown, so that a binary outside an install (in the build
// tree, say) never takes the data of some other install.
std::filesystem::path InstalledDataDirectory(const std::filesystem::path& executable,
                                             const std::filesystem::path& fallback);

// The installed master data of the running program: InstalledDataDirectory
// of its executable, with the configured prefix's directory as fallback.
std::filesystem::path InstalledDataOfProgram();
// Where InstalledDataOfProgram looks, whether or not anything is there: for
// a report that names it.
std::filesystem::path InstalledDataPlaceOfProgram();

// True for a name the program itself puts into a data directory besides the
// databases: WORTFIX0.DBS (created empty when missing), its hidden files
// (".wortfix-stamp", ".wortfix-installed", ".wortfix-update", the journals
// ".WORTFIX….journal", the temporaries of its atomic writes).
bool IsOwnDataFileName(std::string_view name);

// Copies each regular file of from that to lacks, through a temporary name
// in to and a rename that never replaces: an existing file is never touched,
// and an interrupted copy leaves no partial file under the real name. A
// missing from copies nothing.
void FillDataDirectory(const std::filesystem::path& to, const std::filesystem::path& from);

// Chooses the data directory from the settings, completes an update of its
// data that was cut short, creates and fills it where it is the per-user one
// or a missing or empty WORTFIX_DATA (stamping it with the installed data it
// was filled from), and checks that it can be opened. Returns it as an
// absolute path. Throws FileError when that fails, with a report that names
// the directory and the way out. wait hears of a lock another process holds
// while the cut-short update is completed (nullptr: waits until it comes).
// A directory that holds only what the program itself put there counts as
// empty. One to be filled that still holds no database afterwards (no
// installed data found) gets a German sentence in notices, naming where the
// installed data were looked for and what to do.
std::filesystem::path PrepareDataDirectory(SettingsReader& settings, LockWait* wait = nullptr,
                                           std::vector<std::string>* notices = nullptr);

// The directory to read the dictionary from, preparing nothing: the chosen
// one, or the installed master data while the chosen one would be filled
// from them at the program's first start and holds no databases yet.
// Returns an absolute path.
std::filesystem::path DataDirectoryToRead(SettingsReader& settings);

}  // namespace wortfix

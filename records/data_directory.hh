// Where the data lives: the choice of the data directory and its first
// filling from the installed data. The directory is a value every file is
// opened below; the process's working directory is never changed.
#pragma once

#include <filesystem>
#include <string>

#include "base/settings.hh"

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
// it exists; otherwise fallback (the directory of the configured prefix).
std::filesystem::path InstalledDataDirectory(const std::filesystem::path& executable,
                                             const std::filesystem::path& fallback);

// Copies each regular file of from that to lacks, through a temporary name
// in to and a rename that never replaces: an existing file is never touched,
// and an interrupted copy leaves no partial file under the real name. A
// missing from copies nothing.
void FillDataDirectory(const std::filesystem::path& to, const std::filesystem::path& from);

// Chooses the data directory from the settings, creates and fills it where
// it is the per-user one, and checks that it can be opened. Returns it as an
// absolute path. Throws FileError when that fails, with a report that names
// the directory and suggests WORTFIX_DATA.
std::filesystem::path PrepareDataDirectory(SettingsReader& settings);

}  // namespace wortfix

#include "tools/wortfix-db/tool_data_directory.hh"

#include <iostream>

#include "base/settings.hh"
#include "base/visible_text.hh"
#include "records/data_directory.hh"

namespace wortfix {

std::filesystem::path DataDirectory(const CommandLine& line)
{
    if (line.directory) return *line.directory;
    SettingsReader settings;
    return ChooseDataDirectory(DataDirectoryInputsFrom(settings)).directory;
}

std::filesystem::path DirectoryToRead(const CommandLine& line)
{
    if (line.directory) return *line.directory;
    SettingsReader settings;
    return DataDirectoryToRead(settings);
}

std::optional<std::string> UnusableDataDirectory(const std::filesystem::path& directory)
{
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
        return directory.string() + " ist kein Verzeichnis; mit --dir oder WORTFIX_DATA das Datenverzeichnis nennen";
    if (!HoldsDatabaseFiles(directory))
        return directory.string() +
               " enthält keine Datenbank WORTFIXA.DBS … WORTFIXZ.DBS; das Programm legt sie beim ersten Start an, "
               "oder --dir nennt das Datenverzeichnis";
    return std::nullopt;
}

bool IsMissingDirectory(const std::string& directory)
{
    std::error_code error;
    if (std::filesystem::is_directory(directory, error)) return false;
    std::cerr << "wortfix-db: " << VisibleText(directory) << " ist kein Verzeichnis\n";
    return true;
}

}  // namespace wortfix

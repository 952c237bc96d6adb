// The check of the private library over all 26 databases, with its running
// byte figure, and its export into the files "PRIVAT-" + L + ".DB0".
#pragma once

#include <filesystem>
#include <string_view>

#include "base/settings.hh"
#include "shell/feature.hh"
#include "shell/program.hh"

namespace wortfix {

// Where the export files go: the directory the setting names (a relative one
// taken from the start directory), else the start directory itself.
std::filesystem::path ExportDirectory(std::string_view setting, const std::filesystem::path& start_directory);

// The export directory from WORTFIX_EXPORT_DIR and the current directory,
// read once at start.
std::filesystem::path ExportDirectorySetting(SettingsReader& settings);

// Leaves its window open for the main menu. A missing or unwritable export
// directory is a FileError naming the export file.
Feature ExportPrivate(Program& program);

}  // namespace wortfix

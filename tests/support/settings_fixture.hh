// Settings as a test gives them: a SettingsReader over a fixed table of
// variables instead of the process environment, and a guard that restores
// the working directory a test changes.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "base/settings.hh"

namespace wortfix {

using SettingsTable = std::map<std::string, std::string>;

inline SettingsReader SettingsOf(SettingsTable table)
{
    return SettingsReader([table = std::move(table)](const char* name) -> const char* {
        const auto found = table.find(name);
        return found == table.end() ? nullptr : found->second.c_str();
    });
}

class WorkingDirectoryGuard {
public:
    WorkingDirectoryGuard() : saved_(std::filesystem::current_path()) {}
    ~WorkingDirectoryGuard() { std::filesystem::current_path(saved_); }
    WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
    WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;

private:
    std::filesystem::path saved_;
};

}  // namespace wortfix

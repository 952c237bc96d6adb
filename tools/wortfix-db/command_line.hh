// The one reader of the data tool's command line: the words after the
// command's name, read against the command's description into its operands
// and the values of its options.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/wortfix-db/bounded_lock_wait.hh"
#include "tools/wortfix-db/command_description.hh"

namespace wortfix {

enum class ColourChoice { Never, Auto, Always };

struct CommandLine {
    std::vector<std::string> operands;
    std::optional<std::filesystem::path> directory;  // --dir
    std::chrono::seconds wait = DefaultLockWait;    // --wait
    ColourChoice colour = ColourChoice::Auto;        // --color
    unsigned threads = 0;                            // -j; 0: one per processor core
    std::vector<const OptionDescription*> given;

    bool Has(const OptionDescription& option) const;
};

struct CommandLineReading {
    CommandLine line;
    std::optional<std::string> mistake;  // the first one, in words
};

CommandLineReading ReadCommandLine(const CommandDescription& command, const std::vector<std::string>& arguments);

}  // namespace wortfix

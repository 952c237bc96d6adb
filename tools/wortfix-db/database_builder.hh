// Building the 26 master databases from validated entries: the second-letter
// index, the header, the reserved records and the master entries grouped by
// second letter in German order, followed by the private library that the
// directory's existing database holds, so a rebuild never loses an entry of
// the user.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/lock_wait.hh"
#include "tools/wortfix-db/source_text.hh"

namespace wortfix {

// The whole file for the entries of one database letter (lines of utf8 as
// IndexEntrySource gives them), with kept_private (whole records) appended
// after the master entries. Equal terms keep their order.
std::string LayoutDatabase(std::string_view utf8, std::vector<SourceLine> lines, std::string_view kept_private);

struct BuildOptions {
    // Databases sorted and written side by side.
    unsigned threads = 1;
    // Told of each stretch of the text whose entries are written.
    std::function<void(std::string_view)> done_with;
    // Hears of a lock that another holds (nullptr: wait until it is free);
    // when it gives up, LockAbandoned is thrown and nothing has been written.
    LockWait* lock_wait = nullptr;
};

struct BuildSummary {
    int master_entries = 0;
    int private_entries_kept = 0;
    // Temporaries of earlier builds that were killed before their rename.
    int stale_temporaries_removed = 0;
    // Databases whose private library cannot be told apart from the rest;
    // when there is any, nothing has been written.
    std::vector<std::string> problems;
};

// Writes "WORTFIXA.DBS" ... "WORTFIXZ.DBS" into directory (created when
// missing), each file atomically, only once every existing file has been
// read, and only once every new file is on disk; first removing the temporaries that killed builds left. The private
// library of a file is what FindPrivateLibrary finds; a file where it cannot
// be told, or a name that is no regular file, is a problem, and then nothing
// is written. Each file stays locked from the reading of its private library
// to its replacement, a missing one created empty for that, so an entry the
// program appends meanwhile waits and then goes to the new file; builds on
// one directory run one after the other. The private library is copied a run
// of records at a time, whatever its size, and each database's entries are
// sorted and written from the text, holding nothing but the index.
BuildSummary BuildDatabases(std::string_view utf8, SourceIndex index, const std::filesystem::path& directory,
                            const BuildOptions& options = {});

// The same for a text without problems (else std::invalid_argument).
BuildSummary BuildDatabases(std::string_view utf8, const std::filesystem::path& directory);

}  // namespace wortfix

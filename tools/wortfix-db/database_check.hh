// The consistency check of the master databases: what the lookup, the
// browser and the export rely on, verified file by file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/record_file.hh"

namespace wortfix {

struct CheckProblem {
    std::string file;
    RecordNumber record = 0;  // 0: the file as a whole
    std::string message;      // German, UTF-8

    bool operator==(const CheckProblem&) const = default;
};

// The problems of the database of letter with the given contents: a partial
// last record, missing index or header records, an index group outside the
// master part, incomplete, overlapping another or holding terms of another
// letter or second letter, master entries outside every group, a header
// outside the file, and bytes in text fields that are not printable CP437.
std::vector<CheckProblem> CheckDatabase(char letter, std::string_view contents);

// All 26 files of directory; a missing file is a problem.
std::vector<CheckProblem> CheckDatabases(const std::filesystem::path& directory);

// "WORTFIXA.DBS Satz 27: ..." or "WORTFIXA.DBS: ..."
std::string FormatProblem(const CheckProblem& problem);

}  // namespace wortfix

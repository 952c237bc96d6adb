// The consistency check of the master databases: what the lookup, the
// browser and the export rely on, verified file by file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_file.hh"
#include "tools/wortfix-db/database_image.hh"

namespace wortfix {

struct CheckProblem {
    std::string file;
    RecordNumber record = 0;  // 0: the file as a whole
    std::string message;      // German, UTF-8

    bool operator==(const CheckProblem&) const = default;
};

// At most this many problems are listed per file; one more line counts the rest.
inline constexpr std::size_t MaxProblemsPerFile = 50;

// The problems of the database of letter in image: a partial last record,
// missing index or header records, an index group outside the master part,
// incomplete, overlapping another or holding terms of another letter or
// second letter, master entries outside every group, a header that is no
// number from 101 to the end of the file + 1, and bytes in text fields that
// are not printable CP437. The file is read once, a run of records at a time.
std::vector<CheckProblem> CheckDatabase(char letter, const DatabaseImage& image);

// All 26 files of directory; a missing file is a problem, and so is a name
// that is no regular file (it is not opened).
std::vector<CheckProblem> CheckDatabases(const std::filesystem::path& directory);

// "WORTFIXA.DBS Satz 27: ..." or "WORTFIXA.DBS: ..."
std::string FormatProblem(const CheckProblem& problem);

}  // namespace wortfix

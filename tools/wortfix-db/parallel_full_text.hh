// The tool's full-text search on several threads: the databases of a
// directory cut into runs of records that the threads scan as they come
// free, each run's hits gathered on its own and handed on in the order of
// one scan from A to Z, so the output is that of a single thread.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

#include "records/database_files.hh"
#include "records/entry_record.hh"
#include "records/full_text_scan.hh"

namespace wortfix {

struct FullTextHit {
    char letter = ' ';
    RecordNumber record = 0;
    bool private_bank = false;
    const EntryRecord* entry = nullptr;
    FieldPositions positions;
};

// A run is large enough that a thread spends its time scanning, and small
// enough that the largest database is shared out among all threads.
inline constexpr RecordNumber SearchRunRecords = 16 * FullTextScanner::BlockRecords;

// Scans every existing database of directory from record 101 on with
// `threads` threads (1: in this thread alone), in runs of run_records, and
// writes to out what `print` makes of each hit, in letter and record order.
// Before the scan, `opened` is told of each letter from A to Z with its
// database, or nullptr where there is none.
// Returns the number of hits. A failing read ends the search with its
// FileError, after the hits before it have been written.
long SearchAllDatabases(const std::filesystem::path& directory, const FullTextMatcher& matcher, unsigned threads,
                        std::ostream& out, const std::function<void(char, const DatabaseFiles*)>& opened,
                        const std::function<void(std::ostream&, const FullTextHit&)>& print,
                        RecordNumber run_records = SearchRunRecords);

}  // namespace wortfix

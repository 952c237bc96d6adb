// A database file read whole into memory, as the tool's dump, check and
// rebuild see it: the same records, index and header as the program reads.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "dictionary/database_files.hh"
#include "dictionary/entry_record.hh"

namespace wortfix {

struct DatabaseImage {
    std::string bytes;

    RecordNumber RecordCount() const;
    bool WholeRecords() const { return bytes.size() % EntryRecordLength == 0; }
    // The raw 100 bytes of record n; zero bytes beyond the whole records.
    std::string RecordBytes(RecordNumber n) const;
    EntryRecord Record(RecordNumber n) const { return EntryRecord::FromBytes(RecordBytes(n)); }
    IndexEntry Index(int k) const;
    RecordNumber PrivateStart() const;
    // The first record of the private library as the program's scans treat
    // it: PrivateStart, but 1 for a blank header (every record is private
    // then) and at most RecordCount() + 1.
    RecordNumber EffectivePrivateStart() const;
};

// The file's contents, or nothing when it does not exist. Throws FileError
// for any other failure.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace wortfix

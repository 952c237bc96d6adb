// A database file as the tool's dump, check and rebuild see it: the same
// records, index and header as the program reads, read from the file in runs
// of records, so that the tool's memory does not grow with a file's size.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "records/database_files.hh"
#include "records/entry_record.hh"
#include "records/private_library.hh"
#include "records/record_file.hh"

namespace wortfix {

// Records read at a time by the scans below.
inline constexpr RecordNumber RecordsPerRun = 1024;

// Calls visit(n, bytes of record n) for n = first ... last in order; the
// records come through `read` (a RecordFile or the records under a lock), a
// run at a time.
void ForEachRecord(const std::function<void(RecordNumber, std::span<char>)>& read, RecordNumber first,
                   RecordNumber last, const std::function<void(RecordNumber, std::string_view)>& visit);

class DatabaseImage {
public:
    // Opens path read-only, creating nothing; false when it does not exist.
    // Anything but a regular file under the name throws FileError.
    [[nodiscard]] bool Open(const std::filesystem::path& path, std::string name);
    const std::string& Name() const { return file_.Name(); }

    RecordNumber RecordCount() const { return file_.RecordCount(); }
    // The length to judge the file by: a record being appended is waited
    // for (RecordFile::SettledByteLength).
    std::int64_t ByteLength() const { return file_.SettledByteLength(); }
    bool WholeRecords() const { return ByteLength() % static_cast<std::int64_t>(EntryRecordLength) == 0; }
    // The raw 100 bytes of record n; zero bytes beyond the whole records.
    std::string RecordBytes(RecordNumber n) const { return file_.Read(n); }
    EntryRecord Record(RecordNumber n) const { return EntryRecord::FromBytes(RecordBytes(n)); }
    IndexEntry Index(int k) const;
    RecordNumber PrivateStart() const;
    // The first record of the private library as the program's scans treat
    // it: PrivateStart, but 1 for a blank header (every record is private
    // then) and at most RecordCount() + 1.
    RecordNumber EffectivePrivateStart() const;
    PrivateLibrary Private() const { return FindPrivateLibrary(RecordCount(), Record(HeaderRecord).term); }

    void ForEach(RecordNumber first, RecordNumber last,
                 const std::function<void(RecordNumber, std::string_view)>& visit) const;

private:
    RecordFile file_;
};

}  // namespace wortfix

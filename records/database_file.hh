// One database of a data directory, "WORTFIX" + L + ".DBS", opened by its
// letter: its 100-byte entry records read, written and appended whole, and
// the bounds of a scan over them. The index, the private library and the
// corrections work on an open DatabaseFile (database_index.hh,
// private_library.hh, explanation_correction.hh).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "records/entry_record.hh"
#include "records/record_file.hh"

namespace wortfix {

// The record operations assert that the file is open; opening a file that
// is open is an error of the caller. Numbers read from index and header
// records are TextNumber values and may be anything a damaged file holds:
// scans take their bounds through ClampedPhaseStart and ClampedPhaseEnd.
class DatabaseFile {
public:
    // directory holds the databases; empty means the current directory.
    explicit DatabaseFile(std::filesystem::path directory = {}) : directory_(std::move(directory)) {}
    const std::filesystem::path& Directory() const { return directory_; }

    // Opens the database of letter, creating it empty when it is missing.
    // Refuses (returns false, opens nothing) a letter outside A-Z.
    [[nodiscard]] bool Open(char letter);
    // Opens the database of letter for reading only when its file exists;
    // false, and nothing created or opened, when it does not.
    [[nodiscard]] bool OpenIfExists(char letter);
    bool IsOpen() const { return file_.IsOpen(); }
    // The letter of the open database.
    char Letter() const { return letter_; }
    void Close();

    EntryRecord ReadRecord(RecordNumber n) const;
    // Records first, first + 1, ... as stored, into buffer (a whole number
    // of records); beyond the end zero bytes, as ReadRecord gives them.
    void ReadRecords(RecordNumber first, std::span<char> buffer) const;
    // Fits the four fields to their widths; n beyond the end extends the file.
    void WriteRecord(RecordNumber n, const EntryRecord& record);
    // Stores the record as number RecordCount() + 1 and returns that number.
    RecordNumber AppendRecord(const EntryRecord& record);
    RecordNumber RecordCount() const;
    // The file's length is a whole number of records. A file cut in the
    // middle of a record (or grown by foreign bytes) is damaged: it is
    // reported, never read as if it were whole; a record that another
    // program is appending is waited for, not taken for damage
    // (SettledByteLength).
    bool HoldsWholeRecords() const;
    std::int64_t ByteLength() const;
    // RecordFile::SettledByteLength: the length to judge damage by.
    std::int64_t SettledByteLength() const { return file_.SettledByteLength(); }

    // A scan from first to last reads no record below 1 and none beyond the
    // file, and so never runs longer than the file is.
    static RecordNumber ClampedPhaseStart(RecordNumber first) { return first < 1 ? 1 : first; }
    RecordNumber ClampedPhaseEnd(RecordNumber last) const;

    // Runs update under the file's lock (RecordFile::Update): what it reads
    // there cannot change before its writes are done.
    void Update(const std::function<void(LockedRecords&)>& update, const char* place);

    // Who hears of a long wait for the lock and may give it up
    // (RecordFile::SetLockWait); nullptr waits until the lock is free.
    void SetLockWait(LockWait* wait) { file_.SetLockWait(wait); }

private:
    std::filesystem::path directory_;
    RecordFile file_;
    char letter_ = ' ';
};

}  // namespace wortfix

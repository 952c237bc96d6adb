// The record files the program has open: the current database "WORTFIX" + L +
// ".DBS" and, while the private library is exported, the export file beside
// it. Owned by main and handed to the features; nothing is ever open twice.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "records/entry_record.hh"
#include "records/record_file.hh"

namespace wortfix {

// The three numbers of a second-letter index record.
struct IndexEntry {
    RecordNumber first = 0;
    RecordNumber last = 0;
    RecordNumber third = 0;

    bool operator==(const IndexEntry&) const = default;
};

inline constexpr RecordNumber HeaderRecord = 27;
inline constexpr RecordNumber FirstDataRecord = 101;

// The private entries of a database: records last_master + 1 to last_record,
// none when last_record is not above last_master. A blank header makes every
// record private.
struct PrivateRange {
    RecordNumber last_master = 0;
    RecordNumber last_record = 0;

    RecordNumber Count() const { return last_record > last_master ? last_record - last_master : 0; }
};

// "PRIVAT-" + letter + ".DB0", the export file of a database; nothing for a
// letter outside A-Z.
std::optional<std::string> ExportFileName(char letter);

// What became of a correction: stored (whole and synced); not stored
// because the record now holds another term; not stored because n is an
// index, header or reserved record or lies beyond the end of the file.
enum class CorrectionResult { Stored, Changed, Refused };

// The record operations assert that their file is open; opening a file that
// is open is an error of the caller. Numbers read from index and header
// records are TextNumber values and may be anything a damaged file holds:
// scans take their bounds through ClampedPhaseStart and ClampedPhaseEnd.
struct DatabaseFiles {
    // directory holds the databases; empty means the current directory.
    explicit DatabaseFiles(std::filesystem::path directory = {});
    const std::filesystem::path& Directory() const { return directory_; }

    // Opens the database of letter, creating it empty when it is missing.
    // Refuses (returns false, opens nothing) a letter outside A-Z.
    [[nodiscard]] bool OpenDatabase(char letter);
    // Opens the database of letter for reading only when its file exists;
    // false, and nothing created or opened, when it does not.
    [[nodiscard]] bool OpenDatabaseIfExists(char letter);
    bool DatabaseIsOpen() const { return database_.IsOpen(); }
    // The letter of the open database.
    char OpenLetter() const { return letter_; }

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
    // reported, never read as if it were whole.
    bool HoldsWholeRecords() const;
    std::int64_t ByteLength() const;
    // Index record k (1 to 26); all zero for any other k.
    IndexEntry ReadIndexEntry(int k) const;
    // The first record of the private library; 0 for a blank header.
    RecordNumber PrivateStart() const;
    // From the header: PrivateStart() - 1 (0 for a blank header) to RecordCount().
    PrivateRange PrivateEntries() const;
    // Appends entry to the private library and returns its record number.
    // A database of fewer than 100 records that holds no entry first
    // receives the rest of its reserved part, under the same lock as the
    // entry: blank index records, record 27 naming 101 as the private start
    // (also over a blank record 27), blank records up to 100; the entry
    // becomes record 101, where the
    // lookup's private phase finds it. A short file that already holds
    // entries (appended before there was a reserved part, every record of
    // it private) gets the entry at its end: records already there are never
    // moved, changed or hidden behind a header.
    RecordNumber AppendPrivateEntry(const EntryRecord& entry);

    // Rewrites the explanation of entry n: under the lock the record is read
    // again, and only when its term is still `term` (19 bytes as read before)
    // is it written whole, the term kept and the lines fitted to 27 bytes.
    CorrectionResult CorrectExplanation(RecordNumber n, std::string_view term,
                                        const std::array<std::string, 3>& lines);

    // A scan from first to last reads no record below 1 and none beyond the
    // file, and so never runs longer than the file is.
    static RecordNumber ClampedPhaseStart(RecordNumber first) { return first < 1 ? 1 : first; }
    RecordNumber ClampedPhaseEnd(RecordNumber last) const;

    // The export file: 100-byte entry records at path, created when missing,
    // written over record by record and never shortened.
    void OpenExport(const std::filesystem::path& path);
    bool ExportIsOpen() const { return export_.IsOpen(); }
    EntryRecord ReadExportRecord(RecordNumber n) const;
    void WriteExportRecord(RecordNumber n, const EntryRecord& record);
    RecordNumber ExportRecordCount() const;
    // After a failed export: closes the export file and removes it when the
    // last OpenExport created it, so that nothing half written is left
    // where there was nothing. A file that was there stays.
    void DiscardCreatedExport();

    // Closes the database and the export file, whichever is open.
    void CloseAllFiles();

    // Who hears of a long wait for the lock of the database or the export
    // file and may give it up (RecordFile::SetLockWait); nullptr waits
    // until the lock is free.
    void SetLockWait(LockWait* wait);

private:
    std::filesystem::path directory_;
    RecordFile database_;
    RecordFile export_;
    char letter_ = ' ';
};

}  // namespace wortfix

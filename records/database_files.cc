/*
 * Maps record numbers and entry fields onto two record files, the open database and the export
 * file, converting between EntryRecord and its stored bytes on the way. A caller opens a database
 * by letter, works by record number and closes everything before the next open, which the asserts
 * check. Plain reads and writes are single calls on the record file. The two changes that depend
 * on what the file holds at that moment, appending a private entry and correcting an explanation,
 * read and write inside one Update callback.
 */
#include "records/database_files.hh"

#include <cassert>

#include "records/atomic_file.hh"
#include "records/letter_rules.hh"
#include "records/text_number.hh"

namespace wortfix {

std::optional<std::string> ExportFileName(char letter)
{
    if (!IsDatabaseLetter(letter)) return std::nullopt;
    return std::string("PRIVAT-") + letter + ".DB0";
}

DatabaseFiles::DatabaseFiles(std::filesystem::path directory) : directory_(std::move(directory)) {}

bool DatabaseFiles::OpenDatabase(char letter)
{
    // The name is checked first, so that a refused letter leaves the file and letter_ as they
    // were.
    const auto name = DatabaseFileName(letter);
    if (!name) return false;
    assert(!database_.IsOpen() && "CloseAllFiles comes before every OpenDatabase");
    database_.Open(directory_ / *name, EntryRecordLength, RecordFile::Access::ReadWrite, *name,
                   "OpenDatabase");
    letter_ = letter;
    return true;
}

bool DatabaseFiles::OpenDatabaseIfExists(char letter)
{
    const auto name = DatabaseFileName(letter);
    if (!name) return false;
    assert(!database_.IsOpen() && "CloseAllFiles comes before every OpenDatabase");
    if (!database_.OpenIfExists(directory_ / *name, EntryRecordLength, *name, "OpenDatabase")) return false;
    letter_ = letter;
    return true;
}

EntryRecord DatabaseFiles::ReadRecord(RecordNumber n) const
{
    return EntryRecord::FromBytes(database_.Read(n));
}

void DatabaseFiles::ReadRecords(RecordNumber first, std::span<char> buffer) const
{
    database_.ReadRecords(first, buffer);
}

void DatabaseFiles::WriteRecord(RecordNumber n, const EntryRecord& record)
{
    database_.Write(n, record.ToBytes());
}

RecordNumber DatabaseFiles::AppendRecord(const EntryRecord& record)
{
    return database_.Append(record.ToBytes());
}

RecordNumber DatabaseFiles::RecordCount() const { return database_.RecordCount(); }

bool DatabaseFiles::HoldsWholeRecords() const
{
    return ByteLength() % static_cast<std::int64_t>(EntryRecordLength) == 0;
}

std::int64_t DatabaseFiles::ByteLength() const { return database_.ByteLength(); }

IndexEntry DatabaseFiles::ReadIndexEntry(int k) const
{
    // An index record's number is k itself, so k = 27 would read the header as if it were an index
    // entry.
    if (k < 1 || k > 26) return {};
    const EntryRecord record = ReadRecord(k);
    return {TextNumber(record.line1), TextNumber(record.line2), TextNumber(record.line3)};
}

RecordNumber DatabaseFiles::PrivateStart() const { return TextNumber(ReadRecord(HeaderRecord).term); }

PrivateRange DatabaseFiles::PrivateEntries() const
{
    const RecordNumber start = PrivateStart();
    // A start of 101 in a file of 250 records gives 100 and 250, so 150 private entries; a start
    // of 1, 0 or below gives 0, and every record counts as private.
    return {start > 1 ? start - 1 : 0, RecordCount()};
}

namespace {

// True when records 1 to count are all blank or zero: a file the program
// created empty, or one cut short before its first entry.
bool HoldsNoEntry(const LockedRecords& records, RecordNumber count)
{
    for (RecordNumber r = 1; r <= count; ++r) {
        const std::string bytes = records.Read(r);
        // The length 2 is needed: the literal begins with a zero byte and would otherwise count as
        // empty. With count 0 nothing is read and the answer is true.
        if (bytes.find_first_not_of(std::string_view("\0 ", 2)) != std::string::npos) return false;
    }
    return true;
}

}  // namespace

RecordNumber DatabaseFiles::AppendPrivateEntry(const EntryRecord& entry)
{
    RecordNumber n = 0;
    database_.Update(
        [&](LockedRecords& records) {
            // Counted inside the callback, since a count taken before the lock could be outdated
            // by another process's append.
            const RecordNumber count = records.RecordCount();
            if (count < FirstDataRecord - 1 && HoldsNoEntry(records, count)) {
                const std::string blank = EntryRecord{}.ToBytes();
                const std::string header = EntryRecord{std::to_string(FirstDataRecord), "", "", ""}.ToBytes();
                // A blank record 27 already there names no private start and
                // holds nothing: it becomes the header like a missing one.
                if (count >= HeaderRecord) records.Write(HeaderRecord, header);
                // Rising order extends the file one record at a time. With 30 blank records, 27 is
                // overwritten above and 31 to 100 are added here; with none, 1 to 100 are written
                // and 27 gets the header.
                for (RecordNumber r = count + 1; r < FirstDataRecord; ++r)
                    records.Write(r, r == HeaderRecord ? header : blank);
            }
            // Counted again because the padding may have lengthened the file: 30 blank records
            // have become 100, so the entry is number 101.
            n = records.RecordCount() + 1;
            records.Write(n, entry.ToBytes());
        },
        "AppendRecord");
    return n;
}

CorrectionResult DatabaseFiles::CorrectExplanation(RecordNumber n, std::string_view term,
                                                   const std::array<std::string, 3>& lines)
{
    // Stays the answer when the callback returns at the range check.
    CorrectionResult result = CorrectionResult::Refused;
    database_.Update(
        [&](LockedRecords& records) {
            if (n < FirstDataRecord || n > records.RecordCount()) return;
            EntryRecord record = EntryRecord::FromBytes(records.Read(n));
            // Compares the padding too: a term passed as "HAUS" without its fifteen blanks gives
            // Changed.
            if (record.term != term) {
                result = CorrectionResult::Changed;
                return;
            }
            record.line1 = lines[0];
            record.line2 = lines[1];
            record.line3 = lines[2];
            records.Write(n, record.ToBytes());
            result = CorrectionResult::Stored;
        },
        "WriteRecord");
    return result;
}

RecordNumber DatabaseFiles::ClampedPhaseEnd(RecordNumber last) const
{
    // With 320 records a last of 500 becomes 320; an empty file gives 0, so a scan from 1 reads
    // nothing.
    const RecordNumber count = RecordCount();
    return last < count ? last : count;
}

void DatabaseFiles::OpenExport(const std::filesystem::path& path)
{
    assert(!export_.IsOpen() && "CloseAllFiles comes before every OpenExport");
    export_.Open(path, EntryRecordLength, RecordFile::Access::ReadWrite, path.string(), "OpenExport");
}

EntryRecord DatabaseFiles::ReadExportRecord(RecordNumber n) const
{
    return EntryRecord::FromBytes(export_.Read(n));
}

void DatabaseFiles::WriteExportRecord(RecordNumber n, const EntryRecord& record)
{
    export_.Write(n, record.ToBytes());
}

RecordNumber DatabaseFiles::ExportRecordCount() const { return export_.RecordCount(); }

void DatabaseFiles::DiscardCreatedExport()
{
    if (!export_.IsOpen()) return;
    const bool created = export_.Created();
    // Copied before Close, like created, so that neither depends on what Close leaves in the
    // object.
    const std::filesystem::path path = export_.Path();
    export_.Close();
    if (!created) return;
    std::error_code ignored;  // the failure that led here is what gets reported
    std::filesystem::remove(path, ignored);
    (void)SyncDirectory(path.parent_path());
}

void DatabaseFiles::SetLockWait(LockWait* wait)
{
    database_.SetLockWait(wait);
    export_.SetLockWait(wait);
}

void DatabaseFiles::CloseAllFiles()
{
    database_.Close();
    export_.Close();
    // The same blank as before the first open, so OpenLetter names no database.
    letter_ = ' ';
}

}  // namespace wortfix

#include "records/private_library.hh"

#include "base/file_error.hh"
#include "records/letter_rules.hh"
#include "records/text_number.hh"

namespace wortfix {

PrivateLibrary FindPrivateLibrary(RecordNumber count, std::string_view header_term)
{
    const auto number = WholeTextNumber(header_term);
    const std::string count_text = std::to_string(count);
    if (count < FirstDataRecord - 1) {
        if (count < HeaderRecord || !number) return {1, {}};
        if (*number >= FirstDataRecord) return {count + 1, {}};
        return {count + 1, "Satz 27 nennt " + std::to_string(*number) + " als Anfang der Privatbank, die Datei hat " +
                               count_text + " Sätze"};
    }
    if (!number)
        return {count + 1, "Satz 27 hält keine Zahl als Anfang der Privatbank, die Datei hat " + count_text + " Sätze"};
    if (*number < FirstDataRecord || *number > count + 1)
        return {count + 1, "Satz 27 nennt " + std::to_string(*number) + " als Anfang der Privatbank, die Datei hat " +
                               count_text + " Sätze"};
    return {*number, {}};
}

PrivateRange PrivateEntries(const DatabaseFile& database)
{
    const RecordNumber start = PrivateStart(database);
    return {start > 1 ? start - 1 : 0, database.RecordCount()};
}

namespace {

// True when records 1 to count are all blank or zero: a file the program
// created empty, or one cut short before its first entry.
bool HoldsNoEntry(const LockedRecords& records, RecordNumber count)
{
    for (RecordNumber r = 1; r <= count; ++r) {
        const std::string bytes = records.Read(r);
        if (bytes.find_first_not_of(std::string_view("\0 ", 2)) != std::string::npos) return false;
    }
    return true;
}

}  // namespace

RecordNumber AppendPrivateEntry(DatabaseFile& database, const EntryRecord& entry)
{
    RecordNumber n = 0;
    database.Update(
        [&](LockedRecords& records) {
            const RecordNumber count = records.RecordCount();
            if (count < FirstDataRecord - 1 && HoldsNoEntry(records, count)) {
                const std::string blank = EntryRecord{}.ToBytes();
                const std::string header = EntryRecord{std::to_string(FirstDataRecord), "", "", ""}.ToBytes();
                // A blank record 27 already there names no private start and
                // holds nothing: it becomes the header like a missing one.
                if (count >= HeaderRecord) records.Write(HeaderRecord, header);
                for (RecordNumber r = count + 1; r < FirstDataRecord; ++r)
                    records.Write(r, r == HeaderRecord ? header : blank);
            }
            n = records.RecordCount() + 1;
            records.Write(n, entry.ToBytes());
        },
        "AppendRecord");
    return n;
}

std::optional<AddedEntry> AddPrivateEntry(DatabaseFiles& files, const EntryRecord& entry)
{
    const char letter = DatabaseLetterOf(entry.term);
    files.CloseAllFiles();
    if (!files.database.Open(letter)) return std::nullopt;  // no database letter
    const RecordNumber record = AppendPrivateEntry(files.database, entry);
    files.CloseAllFiles();
    return AddedEntry{letter, record};
}

RecordNumber ExportPrivateEntries(DatabaseFiles& files, const std::filesystem::path& directory)
{
    const PrivateRange range = PrivateEntries(files.database);
    if (range.Count() == 0) return 0;
    files.export_file.Open(directory / *ExportFileName(files.database.Letter()));
    try {
        RecordNumber export_record = 1;
        for (RecordNumber r = range.last_master + 1; r <= range.last_record; ++r)
            files.export_file.WriteRecord(export_record++, files.database.ReadRecord(r));
    } catch (const FileError&) {
        files.export_file.DiscardCreated();
        throw;
    }
    return range.Count();
}

}  // namespace wortfix

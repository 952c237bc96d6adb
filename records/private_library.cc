#include "records/private_library.hh"

#include "base/file_error.hh"
#include "records/letter_rules.hh"

namespace wortfix {

std::optional<AddedEntry> AddPrivateEntry(DatabaseFiles& files, const EntryRecord& entry)
{
    const char letter = DatabaseLetterOf(entry.term);
    files.CloseAllFiles();
    if (!files.OpenDatabase(letter)) return std::nullopt;  // no database letter
    const RecordNumber record = files.AppendPrivateEntry(entry);
    files.CloseAllFiles();
    return AddedEntry{letter, record};
}

RecordNumber ExportPrivateEntries(DatabaseFiles& files, const std::filesystem::path& directory)
{
    const PrivateRange range = files.PrivateEntries();
    if (range.Count() == 0) return 0;
    files.OpenExport(directory / *ExportFileName(files.OpenLetter()));
    try {
        RecordNumber export_record = 1;
        for (RecordNumber r = range.last_master + 1; r <= range.last_record; ++r)
            files.WriteExportRecord(export_record++, files.ReadRecord(r));
    } catch (const FileError&) {
        files.DiscardCreatedExport();
        throw;
    }
    return range.Count();
}

}  // namespace wortfix

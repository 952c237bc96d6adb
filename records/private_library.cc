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

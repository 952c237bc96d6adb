#include "records/export_file.hh"

#include <cassert>
#include <system_error>

#include "records/atomic_file.hh"
#include "records/letter_rules.hh"

namespace wortfix {

std::optional<std::string> ExportFileName(char letter)
{
    if (!IsDatabaseLetter(letter)) return std::nullopt;
    return std::string("PRIVAT-") + letter + ".DB0";
}

void ExportFile::Open(const std::filesystem::path& path)
{
    assert(!file_.IsOpen() && "CloseAllFiles comes before every OpenExport");
    file_.Open(path, EntryRecordLength, RecordFile::Access::ReadWrite, path.string(), "OpenExport");
}

EntryRecord ExportFile::ReadRecord(RecordNumber n) const { return EntryRecord::FromBytes(file_.Read(n)); }

void ExportFile::WriteRecord(RecordNumber n, const EntryRecord& record) { file_.Write(n, record.ToBytes()); }

void ExportFile::DiscardCreated()
{
    if (!file_.IsOpen()) return;
    const bool created = file_.Created();
    const std::filesystem::path path = file_.Path();
    file_.Close();
    if (!created) return;
    std::error_code ignored;  // the failure that led here is what gets reported
    std::filesystem::remove(path, ignored);
    (void)SyncDirectory(path.parent_path());
}

}  // namespace wortfix

// The export file of a database's private library, "PRIVAT-" + L + ".DB0":
// 100-byte entry records, created when missing, written over record by
// record and never shortened.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "records/entry_record.hh"
#include "records/record_file.hh"

namespace wortfix {

// "PRIVAT-" + letter + ".DB0", the export file of a database; nothing for a
// letter outside A-Z.
std::optional<std::string> ExportFileName(char letter);

class ExportFile {
public:
    // Opens the export file at path, creating it when missing.
    void Open(const std::filesystem::path& path);
    bool IsOpen() const { return file_.IsOpen(); }
    EntryRecord ReadRecord(RecordNumber n) const;
    void WriteRecord(RecordNumber n, const EntryRecord& record);
    RecordNumber RecordCount() const { return file_.RecordCount(); }
    // After a failed export: closes the export file and removes it when the
    // last Open created it, so that nothing half written is left where
    // there was nothing. A file that was there stays.
    void DiscardCreated();
    void Close() { file_.Close(); }
    void SetLockWait(LockWait* wait) { file_.SetLockWait(wait); }

private:
    RecordFile file_;
};

}  // namespace wortfix

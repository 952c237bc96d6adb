#include "records/database_file.hh"

#include <cassert>

#include "records/letter_rules.hh"

namespace wortfix {

bool DatabaseFile::Open(char letter)
{
    const auto name = DatabaseFileName(letter);
    if (!name) return false;
    assert(!file_.IsOpen() && "CloseAllFiles comes before every OpenDatabase");
    file_.Open(directory_ / *name, EntryRecordLength, RecordFile::Access::ReadWrite, *name, "OpenDatabase");
    letter_ = letter;
    return true;
}

bool DatabaseFile::OpenIfExists(char letter)
{
    const auto name = DatabaseFileName(letter);
    if (!name) return false;
    assert(!file_.IsOpen() && "CloseAllFiles comes before every OpenDatabase");
    if (!file_.OpenIfExists(directory_ / *name, EntryRecordLength, *name, "OpenDatabase")) return false;
    letter_ = letter;
    return true;
}

void DatabaseFile::Close()
{
    file_.Close();
    letter_ = ' ';
}

EntryRecord DatabaseFile::ReadRecord(RecordNumber n) const { return EntryRecord::FromBytes(file_.Read(n)); }

void DatabaseFile::ReadRecords(RecordNumber first, std::span<char> buffer) const
{
    file_.ReadRecords(first, buffer);
}

void DatabaseFile::WriteRecord(RecordNumber n, const EntryRecord& record) { file_.Write(n, record.ToBytes()); }

RecordNumber DatabaseFile::AppendRecord(const EntryRecord& record) { return file_.Append(record.ToBytes()); }

RecordNumber DatabaseFile::RecordCount() const { return file_.RecordCount(); }

bool DatabaseFile::HoldsWholeRecords() const
{
    return SettledByteLength() % static_cast<std::int64_t>(EntryRecordLength) == 0;
}

std::int64_t DatabaseFile::ByteLength() const { return file_.ByteLength(); }

RecordNumber DatabaseFile::ClampedPhaseEnd(RecordNumber last) const
{
    const RecordNumber count = RecordCount();
    return last < count ? last : count;
}

void DatabaseFile::Update(const std::function<void(LockedRecords&)>& update, const char* place)
{
    file_.Update(update, place);
}

}  // namespace wortfix

// Arbitrary bytes as a database file and as the information-line file: the
// record layer must read them without crashing, without reading below record
// 1 or beyond the file, and with every scan bounded by the file's length.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "records/database_files.hh"
#include "records/info_file.hh"
#include "records/text_number.hh"

namespace {

using namespace wortfix;

void Require(bool condition)
{
    if (!condition) std::abort();
}

const std::filesystem::path& Directory()
{
    static const std::filesystem::path directory = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "wortfix-fuzz-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr);
        return std::filesystem::path(pattern);
    }();
    static const bool removed_at_exit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Directory(), ignored);
        });
        return true;
    }();
    (void)removed_at_exit;
    return directory;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out));
}

bool InRange(RecordNumber n) { return n >= -TextNumberLimit && n <= TextNumberLimit; }

// Reads record n and checks it against the bytes the file was given.
void CheckRecord(const DatabaseFiles& files, std::string_view bytes, RecordNumber n)
{
    const EntryRecord record = files.database.ReadRecord(n);
    Require(record.term.size() == TermWidth && record.line1.size() == LineWidth &&
            record.line2.size() == LineWidth && record.line3.size() == LineWidth);
    const RecordNumber count = static_cast<RecordNumber>(bytes.size() / EntryRecordLength);
    const std::string stored = record.ToBytes();
    if (n >= 1 && n <= count)
        Require(stored == bytes.substr(static_cast<std::size_t>(n - 1) * EntryRecordLength, EntryRecordLength));
    else
        Require(stored == std::string(EntryRecordLength, '\0'));
}

// Walks first..last as the lookup does, within the clamps; returns the number of records read.
RecordNumber Scan(const DatabaseFiles& files, std::string_view bytes, RecordNumber first, RecordNumber last)
{
    RecordNumber read = 0;
    const RecordNumber end = files.database.ClampedPhaseEnd(last);
    for (RecordNumber n = DatabaseFile::ClampedPhaseStart(first); n <= end; ++n, ++read) CheckRecord(files, bytes, n);
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    WriteFile(Directory() / "WORTFIXA.DBS", bytes);
    WriteFile(Directory() / InfoFileName, bytes);

    DatabaseFiles files(Directory());
    Require(files.database.Open('A'));
    const RecordNumber count = files.database.RecordCount();
    Require(count == static_cast<RecordNumber>(size / EntryRecordLength));

    for (int k = 0; k <= 27; ++k) {
        const IndexEntry entry = ReadIndexEntry(files.database, k);
        Require(InRange(entry.first) && InRange(entry.last) && InRange(entry.entry_count));
        if (k < 1 || k > 26) Require(entry == IndexEntry{});
        Require(Scan(files, bytes, entry.first, entry.last) <= count);
    }
    const RecordNumber private_start = PrivateStart(files.database);
    Require(InRange(private_start));
    Require(Scan(files, bytes, private_start, count) <= count);
    Require(Scan(files, bytes, FirstDataRecord, count) <= count);

    for (const RecordNumber n : {RecordNumber{-TextNumberLimit}, RecordNumber{-1}, RecordNumber{0}, count, count + 1,
                                 RecordNumber{TextNumberLimit}, INT64_MAX, INT64_MIN})
        CheckRecord(files, bytes, n);

    // An append lands after the last whole record and leaves the others as they were.
    const EntryRecord added{"Anhang", "eins", "zwei", "drei"};
    Require(files.database.AppendRecord(added) == count + 1);
    Require(files.database.RecordCount() == count + 1);
    Require(files.database.ReadRecord(count + 1) == EntryRecord::FromBytes(added.ToBytes()));
    if (count > 0) CheckRecord(files, bytes, count);
    files.CloseAllFiles();

    const auto lines = LoadInfoLines(Directory());
    Require(lines.size() == static_cast<std::size_t>(InfoLineCount) + 1 && lines[0].empty());
    for (std::size_t n = 1; n < lines.size(); ++n) {
        Require(lines[n].size() == InfoLineLength);
        const std::size_t offset = (n - 1) * InfoLineLength;
        if (offset + InfoLineLength <= size) Require(lines[n] == bytes.substr(offset, InfoLineLength));
        else Require(lines[n] == std::string(InfoLineLength, '\0'));
    }
    return 0;
}

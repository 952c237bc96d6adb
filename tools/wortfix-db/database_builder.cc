#include "tools/wortfix-db/database_builder.hh"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>

#include "base/file_error.hh"
#include "records/lock_wait.hh"
#include "records/atomic_file.hh"
#include "records/database_files.hh"
#include "records/entry_record.hh"
#include "records/sense_term.hh"
#include "records/letter_rules.hh"
#include "records/regular_file.hh"
#include "tools/wortfix-db/database_image.hh"
#include "tools/wortfix-db/german_order.hh"
#include "tools/wortfix-db/side_by_side.hh"

namespace wortfix {
namespace {

std::string NumberField(RecordNumber number, std::size_t width) { return FitField(std::to_string(number), width); }

std::string BlankRecord() { return std::string(EntryRecordLength, ' '); }

int GroupOf(const SourceLine& line) { return static_cast<int>(line.prefix >> 56); }

// Orders the entries of one database: by group and the prefix of the key of
// their term's word (16 bytes each, nothing else held); entries whose
// prefixes are equal by the whole key, computed once for each of them; the
// records of one word ("Bank", "Bank (Sitzmöbel)") in the order of the text.
void SortForDatabase(std::string_view utf8, std::vector<SourceLine>& lines)
{
    std::sort(lines.begin(), lines.end(), [](const SourceLine& a, const SourceLine& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.offset < b.offset;
    });
    struct Keyed {
        std::array<char, GermanSortBytesFor(TermWidth)> bytes;
        std::size_t size;
        SourceLine line;
    };
    std::vector<Keyed> keyed;
    char record[EntryRecordLength];
    for (std::size_t first = 0; first < lines.size();) {
        std::size_t end = first + 1;
        while (end < lines.size() && lines[end].prefix == lines[first].prefix) ++end;
        if (end - first > 1) {
            keyed.resize(end - first);
            for (std::size_t i = first; i < end; ++i) {
                Keyed& key = keyed[i - first];
                const std::size_t length = EntryRecordAt(utf8, lines[i].offset, record);
                key.size = GermanSortBytes(WordOfTerm(std::string_view(record, length)), key.bytes.data());
                key.line = lines[i];
            }
            std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
                const int order = std::memcmp(a.bytes.data(), b.bytes.data(), std::min(a.size, b.size));
                return order != 0 ? order < 0 : a.size < b.size;
            });
            for (std::size_t i = first; i < end; ++i) lines[i] = keyed[i - first].line;
        }
        first = end;
    }
}

// The master part of a database for its sorted entries, handed to write
// in pieces of at most RecordsPerRun records: the index, the header, the
// reserved records and the entries.
void WriteMasterPart(std::string_view utf8, const std::vector<SourceLine>& sorted,
                     const std::function<void(std::string_view)>& write)
{
    std::array<RecordNumber, 27> counts{};
    for (const SourceLine& line : sorted) ++counts[static_cast<std::size_t>(GroupOf(line))];
    std::string head;
    RecordNumber next = FirstDataRecord;
    for (int k = 1; k <= 26; ++k) {
        const RecordNumber count = counts[static_cast<std::size_t>(k)];
        if (count == 0) {
            head += BlankRecord();
            continue;
        }
        head += EntryRecord{"", NumberField(next, LineWidth), NumberField(next + count - 1, LineWidth),
                            NumberField(count, LineWidth)}
                    .ToBytes();
        next += count;
    }
    head += EntryRecord{NumberField(next, TermWidth), "", "", ""}.ToBytes();
    for (RecordNumber n = HeaderRecord + 1; n < FirstDataRecord; ++n) head += BlankRecord();
    write(head);

    std::vector<char> run(static_cast<std::size_t>(RecordsPerRun) * EntryRecordLength);
    std::size_t filled = 0;
    for (const SourceLine& line : sorted) {
        EntryRecordAt(utf8, line.offset, run.data() + filled);
        filled += EntryRecordLength;
        if (filled == run.size()) {
            write(std::string_view(run.data(), filled));
            filled = 0;
        }
    }
    if (filled > 0) write(std::string_view(run.data(), filled));
}

}  // namespace

std::string LayoutDatabase(std::string_view utf8, std::vector<SourceLine> lines, std::string_view kept_private)
{
    SortForDatabase(utf8, lines);
    std::string file;
    WriteMasterPart(utf8, lines, [&](std::string_view bytes) { file += bytes; });
    file += kept_private;
    return file;
}

namespace {

// One build: the 26 databases opened (missing ones created empty, so that an
// entry the program appends meanwhile waits for the lock and then goes to the
// new file instead of into one that the rename drops), all of them locked in
// letter order and held until every new file has replaced its old one. Two
// builds on one directory therefore run one after the other: the second
// waits for the lock on the first database and then, finding it replaced,
// takes the new file instead.
class Build {
public:
    Build(std::string_view utf8, SourceIndex&& index, const BuildOptions& options,
          const std::filesystem::path& directory)
        : directory_(directory), utf8_(utf8), by_letter_(std::move(index.by_letter)), options_(options)
    {
        for (RecordFile& file : files_) file.SetLockWait(options.lock_wait);
    }

    BuildSummary Run()
    {
        for (std::size_t i = 0; i < DatabaseLetters.size(); ++i) {
            const std::filesystem::path path = PathOf(i);
            summary_.stale_temporaries_removed += RemoveStaleTemporaries(path);
            try {
                files_[i].Open(path, EntryRecordLength, RecordFile::Access::ReadWrite, path.filename().string(),
                               "BuildDatabases");
            } catch (const FileError& error) {
                const std::string kind = NonRegularKind(path);
                if (kind.empty()) throw;
                summary_.problems.push_back(path.filename().string() + " ist " + kind +
                                            ", keine gewöhnliche Datei. Bitte entfernen oder durch eine Datenbank "
                                            "ersetzen.");
            }
        }
        if (summary_.problems.empty()) {
            try {
                HoldFrom(0);
            } catch (const LockAbandoned&) {
                // Given up before anything was replaced: nothing written.
                RemoveCreated();
                throw;
            }
        } else {
            RemoveCreated();
        }
        return summary_;
    }

private:
    std::filesystem::path PathOf(std::size_t i) const { return directory_ / *DatabaseFileName(DatabaseLetters[i]); }

    // Takes the lock on database i (on the file its name leads to once the
    // lock is held), finds its private library, and goes on with the next;
    // the last one writes everything, all locks still held.
    void HoldFrom(std::size_t i)
    {
        if (i == files_.size()) {
            if (summary_.problems.empty()) WriteAll();
            else RemoveCreated();
            return;
        }
        files_[i].ReadLocked(
            [&](const LockedRecords& records) {
                locked_[i] = &records;
                FindPrivate(i, records);
                HoldFrom(i + 1);
                locked_[i] = nullptr;
            },
            "BuildDatabases");
    }

    void FindPrivate(std::size_t i, const LockedRecords& records)
    {
        const RecordNumber count = records.RecordCount();
        const PrivateLibrary library = FindPrivateLibrary(count, EntryRecord::FromBytes(records.Read(HeaderRecord)).term);
        if (!library.problem.empty()) {
            summary_.problems.push_back(files_[i].Name() + ": " + library.problem +
                                        ": welche davon Einträge des Benutzers sind, ist nicht zu erkennen. "
                                        "Bitte die Datei sichern und aus dem Verzeichnis entfernen.");
            return;
        }
        private_first_[i] = library.first;
        private_last_[i] = count;
        if (count >= library.first) summary_.private_entries_kept += static_cast<int>(count - library.first + 1);
    }

    // Every new file is written and synced before the first replaces its old
    // one: a full disk or a failing write leaves all old files as they were.
    // The files are written side by side by options_.threads threads.
    void WriteAll()
    {
        std::array<std::unique_ptr<AtomicFile>, 26> written;
        std::array<std::exception_ptr, 26> failures;
        std::array<int, 26> master_entries{};
        std::atomic<std::size_t> next{0};
        std::atomic<bool> failed{false};
        const auto work = [&] {
            for (std::size_t i = next++; i < files_.size() && !failed; i = next++) {
                try {
                    master_entries[i] = static_cast<int>(by_letter_[i].size());
                    written[i] = WriteOne(i);
                } catch (...) {
                    failures[i] = std::current_exception();
                    failed = true;
                }
            }
        };
        RunSideBySide(std::min<unsigned>(options_.threads, 26), work);
        for (const std::exception_ptr& failure : failures)
            if (failure) std::rethrow_exception(failure);
        // The syncs side by side, whatever the threads of the writing: each
        // waits for the disk, not for the processor.
        std::atomic<std::size_t> next_sync{0};
        RunSideBySide(26, [&] {
            for (std::size_t i = next_sync++; i < files_.size(); i = next_sync++) {
                try {
                    written[i]->Sync();
                } catch (...) {
                    failures[i] = std::current_exception();
                }
            }
        });
        for (const std::exception_ptr& failure : failures)
            if (failure) std::rethrow_exception(failure);
        for (std::size_t i = 0; i < files_.size(); ++i) {
            written[i]->Commit();
            summary_.master_entries += master_entries[i];
        }
        if (const int failure = SyncDirectory(directory_))
            throw FileError(failure, directory_.string(), "BuildDatabases");
    }

    // The new file of database i, written; the text of its entries is given
    // back once they are written.
    std::unique_ptr<AtomicFile> WriteOne(std::size_t i)
    {
        auto file = std::make_unique<AtomicFile>(PathOf(i));
        std::vector<SourceLine>& lines = by_letter_[i];
        SortForDatabase(utf8_, lines);
        WriteMasterPart(utf8_, lines, [&](std::string_view bytes) { file->Write(bytes); });
        if (options_.done_with && !lines.empty()) {
            const auto [low, high] = std::minmax_element(
                lines.begin(), lines.end(), [](const SourceLine& a, const SourceLine& b) { return a.offset < b.offset; });
            const std::size_t end = utf8_.find('\n', high->offset);
            options_.done_with(utf8_.substr(low->offset, (end == std::string_view::npos ? utf8_.size() : end + 1) -
                                                             low->offset));
        }
        std::vector<SourceLine>().swap(lines);
        std::vector<char> run(static_cast<std::size_t>(RecordsPerRun) * EntryRecordLength);
        for (RecordNumber n = private_first_[i]; n <= private_last_[i]; n += RecordsPerRun) {
            const RecordNumber records = std::min(RecordsPerRun, private_last_[i] - n + 1);
            const std::span<char> buffer(run.data(), static_cast<std::size_t>(records) * EntryRecordLength);
            locked_[i]->ReadRecords(n, buffer);
            file->Write(std::string_view(buffer.data(), buffer.size()));
        }
        return file;
    }

    // A build that writes nothing leaves no file behind that only it
    // created: one still empty, while the name still leads to it (a program
    // that opened it meanwhile creates it anew when it appends).
    void RemoveCreated()
    {
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (!files_[i].IsOpen() || !files_[i].Created()) continue;
            const auto remove = [&](const LockedRecords& records) {
                if (records.RecordCount() == 0 && files_[i].ByteLength() == 0) ::unlink(files_[i].Path().c_str());
            };
            if (locked_[i] != nullptr) {
                remove(*locked_[i]);
                continue;
            }
            try {
                files_[i].ReadLocked(remove, "BuildDatabases");
            } catch (const LockAbandoned&) {
                // Another holds it: it is theirs now, whatever it holds.
            }
        }
    }

    std::filesystem::path directory_;
    std::string_view utf8_;
    std::array<std::vector<SourceLine>, 26> by_letter_;
    BuildOptions options_;
    std::array<RecordFile, 26> files_;
    std::array<const LockedRecords*, 26> locked_{};
    std::array<RecordNumber, 26> private_first_{};
    std::array<RecordNumber, 26> private_last_{};
    BuildSummary summary_;
};

}  // namespace

BuildSummary BuildDatabases(std::string_view utf8, SourceIndex index, const std::filesystem::path& directory,
                            const BuildOptions& options)
{
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) throw FileError(error.value(), directory.string(), "BuildDatabases");
    return Build(utf8, std::move(index), options, directory).Run();
}

BuildSummary BuildDatabases(std::string_view utf8, const std::filesystem::path& directory)
{
    SourceIndex index = IndexEntrySource(utf8);
    if (!index.problems.empty())
        throw std::invalid_argument("source line " + std::to_string(index.problems[0].line_number) + ": " +
                                    index.problems[0].message);
    return BuildDatabases(utf8, std::move(index), directory);
}

}  // namespace wortfix

#include "tools/wortfix-db/database_builder.hh"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "base/file_error.hh"
#include "records/atomic_file.hh"
#include "records/database_files.hh"
#include "records/entry_record.hh"
#include "records/letter_rules.hh"
#include "tools/wortfix-db/database_image.hh"
#include "tools/wortfix-db/german_order.hh"

namespace wortfix {
namespace {

std::string NumberField(RecordNumber number, std::size_t width) { return FitField(std::to_string(number), width); }

std::string BlankRecord() { return std::string(EntryRecordLength, ' '); }

}  // namespace

std::string LayoutDatabase(const std::vector<SourceEntry>& entries, std::string_view kept_private)
{
    std::array<std::vector<std::pair<GermanKey, const SourceEntry*>>, 27> groups;
    for (const SourceEntry& entry : entries)
        groups[static_cast<std::size_t>(SecondLetterIndex(entry.term[1]))].emplace_back(GermanKeyOf(entry.term), &entry);

    std::string index;
    std::string master;
    RecordNumber next = FirstDataRecord;
    for (int k = 1; k <= 26; ++k) {
        auto& group = groups[static_cast<std::size_t>(k)];
        std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        if (group.empty()) {
            index += BlankRecord();
            continue;
        }
        const RecordNumber first = next;
        for (const auto& [key, entry] : group) {
            master += EntryRecord{entry->term, entry->line1, entry->line2, entry->line3}.ToBytes();
            ++next;
        }
        const auto count = static_cast<RecordNumber>(group.size());
        index += EntryRecord{"", NumberField(first, LineWidth), NumberField(next - 1, LineWidth),
                             NumberField(count, LineWidth)}
                     .ToBytes();
    }

    std::string file = std::move(index);
    file += EntryRecord{NumberField(next, TermWidth), "", "", ""}.ToBytes();
    for (RecordNumber n = HeaderRecord + 1; n < FirstDataRecord; ++n) file += BlankRecord();
    file += master;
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
    Build(const std::vector<SourceEntry>& entries, const std::filesystem::path& directory) : directory_(directory)
    {
        for (const SourceEntry& entry : entries)
            by_letter_[static_cast<std::size_t>(DatabaseLetterOf(entry.term) - 'A')].push_back(entry);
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
        if (summary_.problems.empty()) HoldFrom(0);
        else RemoveCreated();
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
    void WriteAll()
    {
        std::vector<std::unique_ptr<AtomicFile>> written;
        std::vector<char> run(static_cast<std::size_t>(RecordsPerRun) * EntryRecordLength);
        for (std::size_t i = 0; i < files_.size(); ++i) {
            auto& file = *written.emplace_back(std::make_unique<AtomicFile>(PathOf(i)));
            file.Write(LayoutDatabase(by_letter_[i], {}));
            for (RecordNumber n = private_first_[i]; n <= private_last_[i]; n += RecordsPerRun) {
                const RecordNumber records = std::min(RecordsPerRun, private_last_[i] - n + 1);
                const std::span<char> buffer(run.data(), static_cast<std::size_t>(records) * EntryRecordLength);
                locked_[i]->ReadRecords(n, buffer);
                file.Write(std::string_view(buffer.data(), buffer.size()));
            }
            file.Sync();
        }
        for (std::size_t i = 0; i < files_.size(); ++i) {
            written[i]->Commit();
            summary_.master_entries += static_cast<int>(by_letter_[i].size());
        }
        if (const int failure = SyncDirectory(directory_))
            throw FileError(failure, directory_.string(), "BuildDatabases");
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
            if (locked_[i] != nullptr) remove(*locked_[i]);
            else files_[i].ReadLocked(remove, "BuildDatabases");
        }
    }

    std::filesystem::path directory_;
    std::array<std::vector<SourceEntry>, 26> by_letter_;
    std::array<RecordFile, 26> files_;
    std::array<const LockedRecords*, 26> locked_{};
    std::array<RecordNumber, 26> private_first_{};
    std::array<RecordNumber, 26> private_last_{};
    BuildSummary summary_;
};

}  // namespace

BuildSummary BuildDatabases(const std::vector<SourceEntry>& entries, const std::filesystem::path& directory)
{
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) throw FileError(error.value(), directory.string(), "BuildDatabases");
    return Build(entries, directory).Run();
}

}  // namespace wortfix

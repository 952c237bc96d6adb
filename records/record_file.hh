// A file of fixed-length records numbered from 1, each read and written whole
// at its offset. Reading takes no lock; every write holds an exclusive
// advisory lock on the file and is on disk when it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace wortfix {

using RecordNumber = std::int64_t;

class RecordFile;
class LockWait;

// The records of a file while its exclusive lock is held: what an update
// reads here cannot change before its writes are done. Writes are whole,
// synced records.
class LockedRecords {
public:
    RecordNumber RecordCount() const;
    std::string Read(RecordNumber n) const;
    void ReadRecords(RecordNumber first, std::span<char> buffer) const;
    void Write(RecordNumber n, std::string_view bytes);

private:
    friend class RecordFile;
    explicit LockedRecords(RecordFile& file, const char* place) : file_(file), place_(place) {}
    RecordFile& file_;
    const char* place_;
};

// Every failure of the file system throws FileError naming the file and the
// operation; nothing is reported as done that is not on disk. A record is
// never left half old, half new: the kernel copies a write page by page and
// stops at a fatal signal, so an overwrite of a record that crosses a page of
// the file first goes into a journal beside the file (records/record_journal.hh),
// which the next open or update under the lock completes and removes. Names
// are opened through OpenRegularFile (records/regular_file.hh): never through
// a symbolic link, and never anything but a regular file.
class RecordFile {
public:
    enum class Access { ReadWrite, ReadOnly };

    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens path; name is the file as error reports show it, place the
    // operation they name for the open. A missing file is created empty in
    // its directory (and the directory synced, so that the new file survives
    // a crash). A file that refuses writing is still opened for reading, and
    // a missing file that its directory refuses to create reads as empty;
    // writing then fails with the reason of the refusal.
    void Open(const std::filesystem::path& path, std::size_t record_length, Access access,
              std::string name, const char* place);
    // Opens path for reading only when it exists; false, and nothing
    // created, when it does not.
    [[nodiscard]] bool OpenIfExists(const std::filesystem::path& path, std::size_t record_length, std::string name,
                                    const char* place);
    bool IsOpen() const { return open_; }
    void Close();
    const std::string& Name() const { return name_; }
    const std::filesystem::path& Path() const { return path_; }
    // The last open created the file.
    bool Created() const { return created_; }
    // Who hears of a wait for the lock that another holds, and may give it
    // up (LockAbandoned); without one (nullptr) the wait lasts until the
    // lock is free. Kept across Close and Open.
    void SetLockWait(LockWait* wait) { lock_wait_ = wait; }

    // Whole records only: a partial tail does not count.
    RecordNumber RecordCount() const;
    // The file's length in bytes, a partial tail included.
    std::int64_t ByteLength() const;
    // ByteLength once no append is under way: a length that ends in a
    // partial record is read again under the shared lock, which waits for
    // a writer (an append holds the exclusive lock until its record is
    // whole, and another reader may see it half written). What it still
    // shows then is the file's own: a cut record to report.
    std::int64_t SettledByteLength() const;
    // Record n, or record_length zero bytes for n < 1 and for every record
    // that the file does not hold whole; a record below 1 touches no file.
    std::string Read(RecordNumber n) const;
    // Records first, first + 1, ... into buffer (a whole number of records
    // long), with the same zero records as Read; one read for all of them.
    void ReadRecords(RecordNumber first, std::span<char> buffer) const;
    // bytes must be one record long; n beyond the end extends the file. A
    // write that fails leaves the file as it was, as far as the disk lets it.
    void Write(RecordNumber n, std::string_view bytes);
    // Writes bytes as record RecordCount() + 1, over a partial tail if there
    // is one, and returns its number. Counting and writing happen under one
    // lock, so appends of several programs never meet.
    RecordNumber Append(std::string_view bytes);
    // Runs update under the lock on the file that the name leads to now: a
    // file replaced since it was opened (rebuilt, renamed over) is opened
    // anew first, so that what update reads and writes is the current file.
    void Update(const std::function<void(LockedRecords&)>& update, const char* place);
    // The same lock and the same check for a reader that must see the file
    // unchanged while read runs; needs no write access.
    void ReadLocked(const std::function<void(const LockedRecords&)>& read, const char* place);

private:
    friend class LockedRecords;
    void OpenName(const char* place);
    void CheckWritable(const char* place) const;
    bool Replaced(const char* place) const;
    void WriteAt(std::int64_t offset, std::string_view bytes, const char* place);
    // WriteAt for a whole record; an overwrite that a kill could cut in two
    // goes through the journal.
    void StoreRecord(std::int64_t offset, std::string_view bytes, const char* place);
    void WriteJournaled(std::int64_t offset, std::string_view bytes, const char* place);
    // Completes the write that a journal beside the file holds, if any, and
    // removes the journal; the lock must be held and the file writable.
    void RecoverJournal(const char* place);
    void RecoverJournalIfPresent(const char* place);
    void Locked(const std::function<void(LockedRecords&)>& run, bool writing, const char* place);

    int fd_ = -1;
    bool open_ = false;
    bool absent_ = false;   // missing, and its directory refused to create it
    bool created_ = false;
    bool creates_ = true;   // a missing file is created (Open), or reads as absent
    std::size_t length_ = 0;
    Access access_ = Access::ReadOnly;
    std::filesystem::path path_;
    std::string name_;
    int write_refusal_ = 0;  // errno of the refused write access, 0 when writable
    LockWait* lock_wait_ = nullptr;
};

}  // namespace wortfix

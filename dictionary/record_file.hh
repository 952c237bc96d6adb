// A file of fixed-length records numbered from 1, each read and written whole
// at its offset. Reading takes no lock; every write holds an exclusive
// advisory lock on the file and is on disk when it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace wortfix {

using RecordNumber = std::int64_t;

class RecordFile;

// The records of a file while its exclusive lock is held: what an update
// reads here cannot change before its writes are done. Writes are whole,
// synced records.
class LockedRecords {
public:
    RecordNumber RecordCount() const;
    std::string Read(RecordNumber n) const;
    void Write(RecordNumber n, std::string_view bytes);

private:
    friend class RecordFile;
    explicit LockedRecords(RecordFile& file, const char* place) : file_(file), place_(place) {}
    RecordFile& file_;
    const char* place_;
};

// Every failure of the file system throws FileError naming the file and the
// operation; nothing is reported as done that is not on disk.
class RecordFile {
public:
    enum class Access { ReadWrite, ReadOnly };

    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens path, creating it empty when it is missing (and syncing its
    // directory, so that the new file survives a crash); name is the file as
    // error reports show it, place the operation they name for the open. A
    // file that refuses writing is still opened for reading; writing to it
    // then fails with the reason of the refusal.
    void Open(const std::filesystem::path& path, std::size_t record_length, Access access,
              std::string name, const char* place);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();
    const std::string& Name() const { return name_; }

    // Whole records only: a partial tail does not count.
    RecordNumber RecordCount() const;
    // Record n, or record_length zero bytes for n < 1 and for every record
    // that the file does not hold whole; a record below 1 touches no file.
    std::string Read(RecordNumber n) const;
    // bytes must be one record long; n beyond the end extends the file.
    void Write(RecordNumber n, std::string_view bytes);
    // Writes bytes as record RecordCount() + 1, over a partial tail if there
    // is one, and returns its number. Counting and writing happen under one
    // lock, so appends of several programs never meet.
    RecordNumber Append(std::string_view bytes);
    // Runs update under the lock on the file that the name leads to now: a
    // file replaced since it was opened (rebuilt, renamed over) is opened
    // anew first, so that what update reads and writes is the current file.
    void Update(const std::function<void(LockedRecords&)>& update, const char* place);

private:
    friend class LockedRecords;
    void OpenDescriptor(const char* place);
    void CheckWritable(const char* place) const;
    bool Replaced(const char* place) const;
    void WriteAt(std::int64_t offset, std::string_view bytes, const char* place);

    int fd_ = -1;
    std::size_t length_ = 0;
    Access access_ = Access::ReadOnly;
    std::filesystem::path path_;
    std::string name_;
    int write_refusal_ = 0;  // errno of the refused read-write open, 0 when writable
};

}  // namespace wortfix

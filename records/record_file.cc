#include "records/record_file.hh"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>

#include "base/error_text.hh"
#include "base/file_error.hh"
#include "records/atomic_file.hh"
#include "records/lock_wait.hh"
#include "records/record_journal.hh"
#include "records/regular_file.hh"
#include "records/write_calls.hh"

namespace wortfix {
namespace {

// A name that changes under every attempt (created, removed, replaced again
// and again by someone else) ends the open or the update after this many.
constexpr int Attempts = 100;

// The byte offset of record n, or nothing when n is below 1 or the record
// would end beyond the largest file offset.
std::optional<std::int64_t> OffsetOf(RecordNumber n, std::size_t length)
{
    if (n < 1) return std::nullopt;
    const auto size = static_cast<std::int64_t>(length);
    const std::int64_t largest = std::numeric_limits<off_t>::max();
    if (n - 1 > (largest - size) / size) return std::nullopt;
    return (n - 1) * size;
}

// Holds flock(LOCK_EX) on a descriptor for its lifetime. Without a LockWait
// it waits for the lock as long as another holds it; with one it polls, and
// the LockWait hears of a long wait and may give it up.
class ExclusiveLock {
public:
    ExclusiveLock(int fd, const std::string& name, const char* place, LockWait* wait) : fd_(fd)
    {
        LockExclusively(fd_, name, place, wait);
    }
    ~ExclusiveLock() { ::flock(fd_, LOCK_UN); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    int fd_;
};

// The journal is the program's own scratch file: anything else under its
// name blocks every rewrite of the database until it is removed.
std::string JournalRemedy(const std::filesystem::path& journal, const std::string& database)
{
    const std::string name = journal.filename().string();
    return "Bitte " + name + " entfernen (neben " + database + "); bis dahin kann nichts in " + database +
           " geschrieben werden.";
}

// Reads size bytes at offset into data; fewer only at the end of the file.
std::size_t ReadAt(int fd, char* data, std::size_t size, std::int64_t offset, const std::string& name,
                   const char* place)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(fd, data + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError(errno, name, place);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Best effort after a failed write: the bytes it covered back as they were
// and the file back to its length. The failure is reported either way.
void Restore(int fd, std::int64_t offset, const std::string& previous, std::int64_t length)
{
    auto& calls = RecordLayerWriteCalls();
    for (std::size_t done = 0; done < previous.size();) {
        const ssize_t put = calls.pwrite(fd, previous.data() + done, previous.size() - done,
                                         static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (put <= 0) {
            if (put < 0 && errno == EINTR) continue;
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size > length) (void)::ftruncate(fd, static_cast<off_t>(length));
    (void)calls.fdatasync(fd);
}


}  // namespace

RecordFile::~RecordFile() { Close(); }

void RecordFile::Open(const std::filesystem::path& path, std::size_t record_length, Access access,
                      std::string name, const char* place)
{
    assert(!IsOpen() && "a record file is never opened twice");
    assert(record_length > 0);
    length_ = record_length;
    access_ = access;
    name_ = std::move(name);
    std::error_code error;
    path_ = std::filesystem::absolute(path, error);
    if (error) throw FileError(error.value(), name_, place);
    creates_ = true;
    OpenName(place);
    // A write that a kill cut short is completed before anyone reads it.
    RecoverJournalIfPresent(place);
}

bool RecordFile::OpenIfExists(const std::filesystem::path& path, std::size_t record_length, std::string name,
                              const char* place)
{
    assert(!IsOpen() && "a record file is never opened twice");
    assert(record_length > 0);
    length_ = record_length;
    access_ = Access::ReadOnly;
    name_ = std::move(name);
    std::error_code error;
    path_ = std::filesystem::absolute(path, error);
    if (error) throw FileError(error.value(), name_, place);
    creates_ = false;
    OpenName(place);
    if (absent_) Close();
    return IsOpen();
}

void RecordFile::OpenName(const char* place)
{
    write_refusal_ = 0;
    absent_ = false;
    created_ = false;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        int fd = -1;
        if (access_ == Access::ReadWrite) {
            fd = OpenRegularFile(path_, O_RDWR, name_, place);
            if (fd < 0 && IsWriteRefusal(errno)) {
                write_refusal_ = errno;
                fd = OpenRegularFile(path_, O_RDONLY, name_, place);
            }
        } else {
            fd = OpenRegularFile(path_, O_RDONLY, name_, place);
        }
        if (fd >= 0) {
            fd_ = fd;
            open_ = true;
            return;
        }
        if (errno != ENOENT) throw FileError(errno, name_, place);
        write_refusal_ = 0;
        if (!creates_) {
            absent_ = true;
            open_ = true;
            return;
        }
        // Created here and nowhere else: O_EXCL never follows a link.
        const int flags = (access_ == Access::ReadWrite ? O_RDWR : O_RDONLY) | O_CREAT | O_EXCL | O_NOFOLLOW |
                          O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        fd = ::open(path_.c_str(), flags, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;  // someone else created it meanwhile
            if (!IsWriteRefusal(errno)) throw FileError(errno, name_, place);
            write_refusal_ = errno;
            absent_ = true;
            open_ = true;
            return;
        }
        if (const int failure = SyncDirectory(path_.parent_path())) {
            ::close(fd);
            throw FileError(failure, name_, place);
        }
        fd_ = fd;
        created_ = true;
        open_ = true;
        return;
    }
    throw FileError(EBUSY, name_, place);
}

void RecordFile::Close()
{
    // Every write has been synced, so a failing close loses nothing.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    open_ = false;
    absent_ = false;
}

std::int64_t RecordFile::ByteLength() const
{
    assert(IsOpen());
    if (absent_) return 0;
    struct stat status {};
    if (::fstat(fd_, &status) != 0) throw FileError(errno, name_, "RecordCount");
    return static_cast<std::int64_t>(status.st_size);
}

std::int64_t RecordFile::SettledByteLength() const
{
    const std::int64_t length = ByteLength();
    if (absent_ || length % static_cast<std::int64_t>(length_) == 0) return length;
    LockShared(fd_, name_, "RecordCount", lock_wait_);
    std::int64_t settled = 0;
    try {
        settled = ByteLength();
    } catch (...) {
        ::flock(fd_, LOCK_UN);
        throw;
    }
    ::flock(fd_, LOCK_UN);
    return settled;
}

RecordNumber RecordFile::RecordCount() const
{
    return static_cast<RecordNumber>(ByteLength() / static_cast<std::int64_t>(length_));
}

std::string RecordFile::Read(RecordNumber n) const
{
    std::string record(length_, '\0');
    ReadRecords(n, std::span<char>(record.data(), record.size()));
    return record;
}

void RecordFile::ReadRecords(RecordNumber first, std::span<char> buffer) const
{
    assert(IsOpen());
    assert(buffer.size() % length_ == 0);
    std::memset(buffer.data(), 0, buffer.size());
    if (absent_ || buffer.empty()) return;
    // Records below 1 stay zero and touch no file.
    std::size_t skip = 0;
    if (first < 1) {
        const RecordNumber records = static_cast<RecordNumber>(buffer.size() / length_);
        if (first <= 1 - records) return;  // all of them below 1
        skip = static_cast<std::size_t>(1 - first) * length_;
        first = 1;
    }
    const auto offset = OffsetOf(first, length_);
    if (!offset) return;
    const std::size_t got = ReadAt(fd_, buffer.data() + skip, buffer.size() - skip, *offset, name_, "ReadRecord");
    // A record the end of the file cuts is no record.
    const std::size_t whole = got - got % length_;
    std::memset(buffer.data() + skip + whole, 0, got - whole);
}

void RecordFile::CheckWritable(const char* place) const
{
    assert(IsOpen());
    if (access_ == Access::ReadOnly) throw FileError(EBADF, name_, place);
    if (write_refusal_ != 0) throw FileError(write_refusal_, name_, place);
}

// True when the name no longer leads to the open file: the data was rebuilt
// (a new file renamed over the old one), or the file was removed or replaced
// by anything else.
bool RecordFile::Replaced(const char* place) const
{
    struct stat open_file {};
    struct stat named {};
    if (::fstat(fd_, &open_file) != 0) throw FileError(errno, name_, place);
    if (::lstat(path_.c_str(), &named) != 0) {
        if (errno == ENOENT) return true;
        throw FileError(errno, name_, place);
    }
    return open_file.st_dev != named.st_dev || open_file.st_ino != named.st_ino;
}

void RecordFile::WriteAt(std::int64_t offset, std::string_view bytes, const char* place)
{
    auto& calls = RecordLayerWriteCalls();
    const std::int64_t length = ByteLength();
    std::string previous;
    if (offset < length) {
        previous.resize(static_cast<std::size_t>(std::min<std::int64_t>(length - offset, static_cast<std::int64_t>(bytes.size()))));
        previous.resize(ReadAt(fd_, previous.data(), previous.size(), offset, name_, place));
    }
    const auto fail = [&](int error) {
        Restore(fd_, offset, previous, length);
        throw FileError(error, name_, place, offset / static_cast<std::int64_t>(length_) + 1);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = calls.pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                         static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (put < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (put == 0) fail(EIO);
        done += static_cast<std::size_t>(put);
    }
    while (calls.fdatasync(fd_) != 0) {
        if (errno != EINTR) fail(errno);
    }
}

void RecordFile::StoreRecord(std::int64_t offset, std::string_view bytes, const char* place)
{
    if (offset + static_cast<std::int64_t>(bytes.size()) <= ByteLength() && CrossesPage(offset, bytes.size()))
        WriteJournaled(offset, bytes, place);
    else
        WriteAt(offset, bytes, place);
}

void RecordFile::WriteJournaled(std::int64_t offset, std::string_view bytes, const char* place)
{
    auto& calls = RecordLayerWriteCalls();
    struct stat file {};
    if (::fstat(fd_, &file) != 0) throw FileError(errno, name_, place);
    const std::filesystem::path journal_path = JournalPath(path_);
    const std::string journal = JournalBytes(file, offset, bytes);
    const int journal_fd = OpenRegularFile(journal_path, O_WRONLY | O_CREAT | O_TRUNC, journal_path.filename().string(),
                                           place, JournalRemedy(journal_path, name_), 0600);
    if (journal_fd < 0) throw FileError(errno, journal_path.filename().string(), place);
    const auto fail = [&](int error) {
        ::close(journal_fd);
        ::unlink(journal_path.c_str());
        throw FileError(error, journal_path.filename().string(), place);
    };
    ssize_t put = 0;
    do put = calls.pwrite(journal_fd, journal.data(), journal.size(), 0);
    while (put < 0 && errno == EINTR);
    if (put < 0) fail(errno);
    if (static_cast<std::size_t>(put) != journal.size()) fail(ENOSPC);
    while (calls.fdatasync(journal_fd) != 0) {
        if (errno != EINTR) fail(errno);
    }
    ::close(journal_fd);
    if (const int failure = SyncDirectory(path_.parent_path())) throw FileError(failure, name_, place);
    WriteAt(offset, bytes, place);
    // Gone for good before the lock is given up: a journal that came back
    // after a crash would write these bytes over a later record.
    ::unlink(journal_path.c_str());
    if (const int failure = SyncDirectory(path_.parent_path())) throw FileError(failure, name_, place);
}

void RecordFile::RecoverJournal(const char* place)
{
    const std::filesystem::path journal_path = JournalPath(path_);
    const std::string journal_name = journal_path.filename().string();
    const int journal_fd =
        OpenRegularFile(journal_path, O_RDONLY, journal_name, place, JournalRemedy(journal_path, name_));
    if (journal_fd < 0) {
        if (errno == ENOENT) return;
        throw FileError(errno, journal_name, place);
    }
    // One byte more than a journal holds: a longer file is no journal.
    std::string journal(JournalLength(length_) + 1, '\0');
    std::size_t got = 0;
    try {
        got = ReadAt(journal_fd, journal.data(), journal.size(), 0, journal_name, place);
    } catch (...) {
        ::close(journal_fd);
        throw;
    }
    ::close(journal_fd);
    struct stat file {};
    if (::fstat(fd_, &file) != 0) throw FileError(errno, name_, place);
    journal.resize(got);
    if (const auto entry = ParseJournal(journal, file, length_)) WriteAt(entry->offset, entry->bytes, place);
    if (::unlink(journal_path.c_str()) != 0 && errno != ENOENT)
        throw FileError(errno, journal_path.filename().string(), place);
    if (const int failure = SyncDirectory(path_.parent_path())) throw FileError(failure, name_, place);
}

void RecordFile::RecoverJournalIfPresent(const char* place)
{
    if (absent_ || access_ != Access::ReadWrite || write_refusal_ != 0) return;
    struct stat journal {};
    if (::lstat(JournalPath(path_).c_str(), &journal) != 0) return;
    ExclusiveLock lock(fd_, name_, place, lock_wait_);
    if (!Replaced(place)) RecoverJournal(place);
}

void RecordFile::Write(RecordNumber n, std::string_view bytes)
{
    assert(bytes.size() == length_);
    CheckWritable("WriteRecord");
    const auto offset = OffsetOf(n, length_);
    if (!offset) throw FileError(n < 1 ? EINVAL : EFBIG, name_, "WriteRecord");
    ExclusiveLock lock(fd_, name_, "WriteRecord", lock_wait_);
    // Record n of a rebuilt file is another entry: better stop than write it.
    if (Replaced("WriteRecord")) throw FileError(ESTALE, name_, "WriteRecord");
    RecoverJournal("WriteRecord");
    StoreRecord(*offset, bytes, "WriteRecord");
}

RecordNumber RecordFile::Append(std::string_view bytes)
{
    assert(bytes.size() == length_);
    RecordNumber n = 0;
    Update(
        [&](LockedRecords& records) {
            n = records.RecordCount() + 1;
            records.Write(n, bytes);
        },
        "AppendRecord");
    return n;
}

void RecordFile::Update(const std::function<void(LockedRecords&)>& update, const char* place)
{
    Locked(update, true, place);
}

void RecordFile::ReadLocked(const std::function<void(const LockedRecords&)>& read, const char* place)
{
    Locked([&](LockedRecords& records) { read(records); }, false, place);
}

void RecordFile::Locked(const std::function<void(LockedRecords&)>& run, bool writing, const char* place)
{
    assert(IsOpen());
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (writing) CheckWritable(place);
        if (absent_) {
            // Nothing to lock: the file was missing and could not be created.
            LockedRecords records(*this, place);
            run(records);
            return;
        }
        {
            ExclusiveLock lock(fd_, name_, place, lock_wait_);
            if (!Replaced(place)) {
                if (access_ == Access::ReadWrite && write_refusal_ == 0) RecoverJournal(place);
                LockedRecords records(*this, place);
                run(records);
                return;
            }
        }
        // The run belongs to the file that now has the name.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        OpenName(place);
    }
    throw FileError(EBUSY, name_, place);
}

RecordNumber LockedRecords::RecordCount() const { return file_.RecordCount(); }

std::string LockedRecords::Read(RecordNumber n) const { return file_.Read(n); }

void LockedRecords::ReadRecords(RecordNumber first, std::span<char> buffer) const
{
    file_.ReadRecords(first, buffer);
}

void LockedRecords::Write(RecordNumber n, std::string_view bytes)
{
    assert(bytes.size() == file_.length_);
    file_.CheckWritable(place_);
    const auto offset = OffsetOf(n, file_.length_);
    if (!offset) throw FileError(n < 1 ? EINVAL : EFBIG, file_.name_, place_);
    file_.StoreRecord(*offset, bytes, place_);
}

}  // namespace wortfix

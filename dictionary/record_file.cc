#include "dictionary/record_file.hh"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <limits>
#include <optional>

#include "dictionary/atomic_file.hh"
#include "base/file_error.hh"

namespace wortfix {
namespace {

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

// Holds flock(LOCK_EX) on a descriptor for its lifetime.
class ExclusiveLock {
public:
    ExclusiveLock(int fd, const std::string& name, const char* place) : fd_(fd)
    {
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) throw FileError(errno, name, place);
        }
    }
    ~ExclusiveLock() { ::flock(fd_, LOCK_UN); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    int fd_;
};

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
    OpenDescriptor(place);
}

void RecordFile::OpenDescriptor(const char* place)
{
    // O_NONBLOCK keeps a FIFO planted under the name from blocking the open;
    // it means nothing for the regular file that is accepted below.
    constexpr int common = O_CREAT | O_CLOEXEC | O_NONBLOCK;
    write_refusal_ = 0;
    struct stat before {};
    const bool missing = ::stat(path_.c_str(), &before) != 0 && errno == ENOENT;
    int fd = -1;
    if (access_ == Access::ReadWrite) {
        fd = ::open(path_.c_str(), O_RDWR | common, 0666);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            write_refusal_ = errno;
            fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0) throw FileError(write_refusal_, name_, place);
        }
    } else {
        fd = ::open(path_.c_str(), O_RDONLY | common, 0666);
    }
    if (fd < 0) throw FileError(errno, name_, place);
    struct stat status {};
    int refusal = 0;
    if (::fstat(fd, &status) != 0) refusal = errno;
    else if (S_ISDIR(status.st_mode)) refusal = EISDIR;
    else if (!S_ISREG(status.st_mode)) refusal = EINVAL;
    // A file that the open created survives a crash only once its directory
    // is synced, and the records synced into it later with it.
    if (refusal == 0 && missing) refusal = SyncDirectory(path_.parent_path());
    if (refusal != 0) {
        ::close(fd);
        throw FileError(refusal, name_, place);
    }
    fd_ = fd;
}

void RecordFile::Close()
{
    // Every write has been synced, so a failing close loses nothing.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

RecordNumber RecordFile::RecordCount() const
{
    assert(IsOpen());
    struct stat status {};
    if (::fstat(fd_, &status) != 0) throw FileError(errno, name_, "RecordCount");
    return static_cast<RecordNumber>(status.st_size / static_cast<off_t>(length_));
}

std::string RecordFile::Read(RecordNumber n) const
{
    assert(IsOpen());
    std::string record(length_, '\0');
    const auto offset = OffsetOf(n, length_);
    if (!offset) return record;
    std::size_t done = 0;
    while (done < length_) {
        const ssize_t got = ::pread(fd_, record.data() + done, length_ - done,
                                    static_cast<off_t>(*offset + static_cast<std::int64_t>(done)));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError(errno, name_, "ReadRecord");
        }
        if (got == 0) return std::string(length_, '\0');  // the end of the file cuts this record
        done += static_cast<std::size_t>(got);
    }
    return record;
}

void RecordFile::CheckWritable(const char* place) const
{
    assert(IsOpen());
    if (access_ == Access::ReadOnly) throw FileError(EBADF, name_, place);
    if (write_refusal_ != 0) throw FileError(write_refusal_, name_, place);
}

// True when the name no longer leads to the open file: the data was rebuilt
// (a new file renamed over the old one) or the file was removed.
bool RecordFile::Replaced(const char* place) const
{
    struct stat open_file {};
    struct stat named {};
    if (::fstat(fd_, &open_file) != 0) throw FileError(errno, name_, place);
    if (::stat(path_.c_str(), &named) != 0) {
        if (errno == ENOENT) return true;
        throw FileError(errno, name_, place);
    }
    return open_file.st_dev != named.st_dev || open_file.st_ino != named.st_ino;
}

void RecordFile::WriteAt(std::int64_t offset, std::string_view bytes, const char* place)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (put < 0) {
            if (errno == EINTR) continue;
            throw FileError(errno, name_, place);
        }
        if (put == 0) throw FileError(EIO, name_, place);
        done += static_cast<std::size_t>(put);
    }
    while (::fdatasync(fd_) != 0) {
        if (errno != EINTR) throw FileError(errno, name_, place);
    }
}

void RecordFile::Write(RecordNumber n, std::string_view bytes)
{
    assert(bytes.size() == length_);
    CheckWritable("WriteRecord");
    const auto offset = OffsetOf(n, length_);
    if (!offset) throw FileError(n < 1 ? EINVAL : EFBIG, name_, "WriteRecord");
    ExclusiveLock lock(fd_, name_, "WriteRecord");
    // Record n of a rebuilt file is another entry: better stop than write it.
    if (Replaced("WriteRecord")) throw FileError(ESTALE, name_, "WriteRecord");
    WriteAt(*offset, bytes, "WriteRecord");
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
    assert(IsOpen());
    CheckWritable(place);
    for (;;) {
        {
            ExclusiveLock lock(fd_, name_, place);
            if (!Replaced(place)) {
                LockedRecords records(*this, place);
                update(records);
                return;
            }
        }
        // The update belongs to the file that now has the name.
        Close();
        OpenDescriptor(place);
        CheckWritable(place);
    }
}

RecordNumber LockedRecords::RecordCount() const { return file_.RecordCount(); }

std::string LockedRecords::Read(RecordNumber n) const { return file_.Read(n); }

void LockedRecords::Write(RecordNumber n, std::string_view bytes)
{
    assert(bytes.size() == file_.length_);
    const auto offset = OffsetOf(n, file_.length_);
    if (!offset) throw FileError(n < 1 ? EINVAL : EFBIG, file_.name_, place_);
    file_.WriteAt(*offset, bytes, place_);
}

}  // namespace wortfix

#include "records/directory_listing.hh"
#include "records/atomic_file.hh"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "base/file_error.hh"
#include "records/regular_file.hh"
#include "records/write_calls.hh"

namespace wortfix {
namespace {

constexpr const char* Place = "WriteFileAtomically";
// mkostemp's six random characters.
constexpr std::size_t RandomPart = 6;

std::string HiddenPrefix(const std::filesystem::path& path)
{
    std::string prefix(1, '.');
    prefix += path.filename().string();
    prefix += '.';
    return prefix;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Moves temporary to target unless target exists; true when moved.
bool RenameWithoutReplacing(const std::string& temporary, const std::filesystem::path& target, const std::string& name)
{
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) throw FileError(errno, name, Place);
    // File systems without RENAME_NOREPLACE: a hard link refuses to replace as well.
    if (::link(temporary.c_str(), target.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    throw FileError(errno, name, Place);
}

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& path) : path_(path), name_(path.filename().string())
{
    // A cleaner may take a temporary in the moment between its creation and
    // its lock; then it is gone, and another is made.
    for (int attempt = 0; attempt < 10; ++attempt) {
        temporary_ = (path.parent_path() / (HiddenPrefix(path) + std::string(RandomPart, 'X'))).string();
        const int fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
        if (fd < 0) throw FileError(errno, name_, Place);
        struct stat open_file {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &open_file) == 0 &&
            ::lstat(temporary_.c_str(), &named) == 0 && SameFile(open_file, named)) {
            fd_ = fd;
            return;
        }
        ::close(fd);
    }
    temporary_.clear();
    throw FileError(EBUSY, name_, Place);
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard()
{
    if (fd_ < 0) return;
    ::unlink(temporary_.c_str());
    ::close(fd_);
    fd_ = -1;
}

void AtomicFile::Fail(int error)
{
    Discard();
    throw FileError(error, name_, Place);
}

void AtomicFile::Write(std::string_view bytes)
{
    if (fd_ < 0) throw FileError(EBADF, name_, Place);
    auto& calls = RecordLayerWriteCalls();
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = calls.pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(written_));
        if (put < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        if (put == 0) Fail(EIO);
        done += static_cast<std::size_t>(put);
        written_ += put;
        synced_ = false;
    }
}

void AtomicFile::Sync()
{
    if (fd_ < 0) throw FileError(EBADF, name_, Place);
    if (::fchmod(fd_, 0644) != 0) Fail(errno);
    while (RecordLayerWriteCalls().fsync(fd_) != 0) {
        if (errno != EINTR) Fail(errno);
    }
    synced_ = true;
}

bool AtomicFile::Commit(Existing existing)
{
    if (fd_ < 0) throw FileError(EBADF, name_, Place);
    if (!synced_) Sync();
    // The rename comes before the close, so that the lock still marks the
    // temporary as in use until it has its real name.
    bool moved = true;
    try {
        if (existing == Existing::Keep) {
            moved = RenameWithoutReplacing(temporary_, path_, name_);
        } else if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
            throw FileError(errno, name_, Place);
        }
    } catch (...) {
        Discard();
        throw;
    }
    if (!moved) {
        Discard();
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throw FileError(errno, name_, Place);
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, Existing existing)
{
    AtomicFile file(path);
    file.Write(contents);
    return file.Commit(existing);
}

int RemoveStaleTemporaries(const std::filesystem::path& path)
{
    const std::string prefix = HiddenPrefix(path);
    const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    int removed = 0;
    for (const auto& entry : DirectoryEntries(directory, Place)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + RandomPart || !name.starts_with(prefix)) continue;
        bool random = true;
        for (std::size_t i = prefix.size(); i < name.size(); ++i)
            random = random && std::isalnum(static_cast<unsigned char>(name[i]));
        if (!random) continue;
        const std::string candidate = (directory / name).string();
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat open_file {};
        struct stat named {};
        // A writer that lives holds the lock; the name must still be this
        // file when it goes, not one renamed away or made anew meanwhile.
        if (::fstat(fd, &open_file) == 0 && S_ISREG(open_file.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(candidate.c_str(), &named) == 0 && SameFile(open_file, named) && ::unlink(candidate.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

std::optional<std::string> ReadFileIfPresent(const std::filesystem::path& path, const char* place)
{
    const int fd = OpenRegularFile(path, O_RDONLY, path.string(), place);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw FileError(errno, path.string(), place);
    }
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            throw FileError(error, path.string(), place);
        }
        if (got == 0) break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return contents;
}

std::optional<std::string> ReadInstalledFileIfPresent(const std::filesystem::path& path, const char* place)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error) {
        if (error == std::errc::no_such_file_or_directory) return std::nullopt;
        throw FileError(error.value(), path.string(), place);
    }
    return ReadFileIfPresent(target, place);
}

int SyncDirectory(const std::filesystem::path& directory)
{
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    ::close(fd);
    return error;
}

}  // namespace wortfix

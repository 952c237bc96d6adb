#include "dictionary/atomic_file.hh"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/file_error.hh"

namespace wortfix {
namespace {

constexpr const char* Place = "WriteFileAtomically";

// Moves temporary to target unless target exists; true when moved.
bool RenameWithoutReplacing(const std::string& temporary, const std::filesystem::path& target)
{
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) throw FileError(errno, target.string(), Place);
    // File systems without RENAME_NOREPLACE: a hard link refuses to replace as well.
    if (::link(temporary.c_str(), target.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    throw FileError(errno, target.string(), Place);
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents, Existing existing)
{
    const std::string name = path.filename().string();
    std::string hidden = ".";
    hidden += name;
    hidden += ".XXXXXX";
    std::string temporary = (path.parent_path() / hidden).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) throw FileError(errno, name, Place);
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw FileError(error, name, Place);
    };
    for (std::size_t done = 0; done < contents.size();) {
        const ssize_t put = ::write(fd, contents.data() + done, contents.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        done += static_cast<std::size_t>(put);
    }
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw FileError(error, name, Place);
    }
    try {
        if (existing == Existing::Keep) {
            if (RenameWithoutReplacing(temporary, path)) return true;
            ::unlink(temporary.c_str());
            return false;
        }
        if (::rename(temporary.c_str(), path.c_str()) != 0) throw FileError(errno, name, Place);
        return true;
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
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

/*
 * Writes the contents to a hidden temporary file beside the target, syncs it and only then renames
 * it over the target. Error numbers are saved before any cleanup call can overwrite errno. The
 * rename itself becomes durable only with SyncDirectory, which the caller runs afterwards, once
 * for several files if it likes.
 */
#include "tools/wortfix-db/atomic_file.hh"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dictionary/file_error.hh"

namespace wortfix {

void WriteFileAtomically(const std::filesystem::path& path, std::string_view contents)
{
    const std::string name = path.filename().string();
    std::string hidden = ".";
    hidden += name;
    hidden += ".XXXXXX";
    // The same directory keeps both names on one file system, which rename() requires.
    std::string temporary = (path.parent_path() / hidden).string();
    // mkostemp replaces the X's in place, so temporary holds the real name from here on.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) throw FileError(errno, name, "WriteFileAtomically");
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw FileError(error, name, "WriteFileAtomically");
    };
    // write() may take only part of the data; the loop goes on from there.
    for (std::size_t done = 0; done < contents.size();) {
        const ssize_t put = ::write(fd, contents.data() + done, contents.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        done += static_cast<std::size_t>(put);
    }
    // mkostemp creates the file readable by its owner only, hence the mode change.
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) fail(errno);
    // The descriptor must not be closed a second time, so this path does not use fail.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw FileError(error, name, "WriteFileAtomically");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw FileError(error, name, "WriteFileAtomically");
    }
}

void SyncDirectory(const std::filesystem::path& directory)
{
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FileError(errno, directory.string(), "SyncDirectory");
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        throw FileError(error, directory.string(), "SyncDirectory");
    }
    ::close(fd);
}

}  // namespace wortfix

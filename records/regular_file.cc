#include "records/regular_file.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/error_text.hh"

namespace wortfix {
namespace {

// The error number by which a name that is no regular file is refused.
int RefusalOf(mode_t mode)
{
    if (S_ISLNK(mode)) return ELOOP;
    if (S_ISDIR(mode)) return EISDIR;
    return EINVAL;  // FIFO, device, socket
}

std::string KindOf(mode_t mode)
{
    if (S_ISLNK(mode)) return "eine symbolische Verknüpfung";
    if (S_ISDIR(mode)) return "ein Verzeichnis";
    if (S_ISFIFO(mode)) return "ein FIFO";
    if (S_ISSOCK(mode)) return "ein Socket";
    return "ein Gerät";
}

}  // namespace

std::string NonRegularKind(const std::filesystem::path& path)
{
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || S_ISREG(named.st_mode)) return {};
    return KindOf(named.st_mode);
}

FileError NonRegularRefusal(mode_t mode, const std::string& name, const char* place, std::string_view remedy)
{
    const int error = RefusalOf(mode);
    return FileError::Described(error, name, place,
                                "Fehler " + PlaceText(place) + " in " + name + ": " + name + " ist " + KindOf(mode) +
                                    ", keine gewöhnliche Datei (Fehler " + std::to_string(error) + "). " +
                                    std::string(remedy));
}

int OpenRegularFile(const std::filesystem::path& path, int flags, const std::string& name, const char* place,
                    std::string_view remedy, mode_t permissions)
{
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
        if (errno != ENOENT) throw FileError(errno, name, place);
        if ((flags & O_CREAT) == 0) return -1;
    } else if (!S_ISREG(named.st_mode)) {
        throw NonRegularRefusal(named.st_mode, name, place, remedy);
    }
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, permissions);
    if (fd < 0) {
        const int failure = errno;
        // It became a link or a directory meanwhile.
        if ((failure == ELOOP || failure == EISDIR) && ::lstat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
            throw NonRegularRefusal(named.st_mode, name, place, remedy);
        errno = failure;
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int failure = errno;
        ::close(fd);
        throw FileError(failure, name, place);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        throw NonRegularRefusal(status.st_mode, name, place, remedy);
    }
    return fd;
}

}  // namespace wortfix

#include "tools/wortfix-db/source_file.hh"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "base/file_error.hh"
#include "records/regular_file.hh"

namespace wortfix {
namespace {

constexpr const char* Place = "ReadWholeFile";
constexpr std::string_view WrongKindRemedy = "Bitte eine Textdatei oder eine Pipe als Quelle nennen.";

// The text of fd; within the bounds of a piped source where bounded (a
// pipe, a regular file the system gives no size for).
std::string ReadWhole(int fd, const std::string& name, bool bounded)
{
    std::string text;
    std::size_t line_start = 0;
    std::size_t lines = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) return text;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError(errno, name, Place);
        }
        if (!bounded) {
            text.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (text.size() + static_cast<std::size_t>(got) > PipedSourceBytes)
            throw FileError::Described(EFBIG, name, Place,
                                       "Fehler beim Lesen in " + name + ": mehr als " +
                                           std::to_string(PipedSourceBytes >> 20) + " MiB aus einer Pipe (Fehler " +
                                           std::to_string(EFBIG) +
                                           "). Es wurde nichts geschrieben; eine so große Quelle bitte als Datei nennen.");
        // Grown by doubling, but never beyond the bound.
        if (text.size() + static_cast<std::size_t>(got) > text.capacity())
            text.reserve(std::min(PipedSourceBytes, std::max(2 * text.capacity(), text.size() + sizeof buffer)));
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n') continue;
            ++lines;
            line_start = text.size() + static_cast<std::size_t>(i) + 1;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() - line_start > PipedSourceLineBytes)
            throw FileError::Described(EFBIG, name, Place,
                                       "Fehler beim Lesen in " + name + ": Zeile " + std::to_string(lines + 1) +
                                           " ist länger als " + std::to_string(PipedSourceLineBytes) +
                                           " Byte, länger als jeder Eintrag (Fehler " + std::to_string(EFBIG) +
                                           "). Es wurde nichts geschrieben; bitte die Quelle prüfen.");
    }
}

}  // namespace

SourceFile::SourceFile(const std::filesystem::path& path)
{
    const std::string name = path.string();
    // The kind first, so that no device is even opened.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISFIFO(named.st_mode))
        throw NonRegularRefusal(named.st_mode, name, Place, WrongKindRemedy);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw FileError(errno, name, Place);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int failure = errno;
        ::close(fd);
        throw FileError(failure, name, Place);
    }
    if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
        ::close(fd);
        throw NonRegularRefusal(status.st_mode, name, Place, WrongKindRemedy);
    }
    if (S_ISREG(status.st_mode) && status.st_size > 0) {
        void* mapping = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapping != MAP_FAILED) {
            ::close(fd);
            mapping_ = mapping;
            mapped_length_ = static_cast<std::size_t>(status.st_size);
            ::madvise(mapping_, mapped_length_, MADV_SEQUENTIAL);
            text_ = std::string_view(static_cast<const char*>(mapping_), mapped_length_);
            return;
        }
    }
    try {
        // A regular file that could not be mapped is read as it is, however large.
        read_ = ReadWhole(fd, name, !S_ISREG(status.st_mode) || status.st_size == 0);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    text_ = read_;
}

SourceFile::~SourceFile()
{
    if (mapping_ != nullptr) ::munmap(mapping_, mapped_length_);
}

void SourceFile::DoneWith(std::string_view part) const
{
    if (mapping_ == nullptr || part.empty()) return;
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(part.data()) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(part.data()) + part.size()) / page * page;
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace wortfix

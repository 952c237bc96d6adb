#include "tools/wortfix-db/source_file.hh"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/file_error.hh"
#include "tools/wortfix-db/database_image.hh"

namespace wortfix {

SourceFile::SourceFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(errno, path.string(), "ReadWholeFile");
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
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
    ::close(fd);
    auto contents = ReadWholeFile(path);
    if (!contents) throw FileError(ENOENT, path.string(), "ReadWholeFile");
    read_ = std::move(*contents);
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

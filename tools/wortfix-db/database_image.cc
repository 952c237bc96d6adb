#include "tools/wortfix-db/database_image.hh"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_error.hh"
#include "dictionary/text_number.hh"

namespace wortfix {

RecordNumber DatabaseImage::RecordCount() const
{
    return static_cast<RecordNumber>(bytes.size() / EntryRecordLength);
}

std::string DatabaseImage::RecordBytes(RecordNumber n) const
{
    if (n < 1 || n > RecordCount()) return std::string(EntryRecordLength, '\0');
    return bytes.substr(static_cast<std::size_t>(n - 1) * EntryRecordLength, EntryRecordLength);
}

IndexEntry DatabaseImage::Index(int k) const
{
    const EntryRecord record = Record(k);
    return {TextNumber(record.line1), TextNumber(record.line2), TextNumber(record.line3)};
}

RecordNumber DatabaseImage::PrivateStart() const { return TextNumber(Record(HeaderRecord).term); }

RecordNumber DatabaseImage::EffectivePrivateStart() const
{
    const RecordNumber start = PrivateStart();
    if (start < 1) return 1;
    return start > RecordCount() + 1 ? RecordCount() + 1 : start;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw FileError(errno, path.string(), "ReadWholeFile");
    }
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw FileError(error, path.string(), "ReadWholeFile");
        }
        if (got == 0) break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return contents;
}

}  // namespace wortfix

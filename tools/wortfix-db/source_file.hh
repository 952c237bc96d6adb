// The build's source text as the tool reads it: a regular file mapped, so
// that the pages of a stretch the build is done with can be given back and
// the build's memory stays below the size of its source; anything else (a
// pipe) read whole.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace wortfix {

class SourceFile {
public:
    // Throws FileError; a missing file is ENOENT.
    explicit SourceFile(const std::filesystem::path& path);
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    std::string_view Text() const { return text_; }
    // The whole pages within part (a stretch of Text()) leave memory; the
    // text stays readable, from the file again.
    void DoneWith(std::string_view part) const;

private:
    std::string read_;
    void* mapping_ = nullptr;
    std::size_t mapped_length_ = 0;
    std::string_view text_;
};

}  // namespace wortfix

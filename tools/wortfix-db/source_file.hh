// The text sources of build and info as the tool reads them: a regular file
// mapped, so that the pages of a stretch the build is done with can be given
// back and the build's memory stays below the size of its source; a pipe read
// whole, but only up to bounds no real source comes near; anything else (a
// device, a directory, a socket) refused before it is opened.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace wortfix {

// No line of a source read from a pipe may be longer: an entry line takes at
// most about 300 bytes.
inline constexpr std::size_t PipedSourceLineBytes = 4096;
// Nor may the whole source be larger; the shipped one takes a few megabytes.
inline constexpr std::size_t PipedSourceBytes = std::size_t{128} << 20;

class SourceFile {
public:
    // Throws FileError; a missing file is ENOENT, a source of the wrong kind
    // or beyond the bounds of a pipe a refusal in words.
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

// A fresh directory for one test, removed with everything in it afterwards,
// and small helpers for files of raw bytes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace wortfix {

// Owns a directory for as long as the object lives, so paths taken from it must not be used after
// its scope ends.
class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable string;
        // afterwards it holds the real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "wortfix-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TemporaryDirectory()
    {
        // The overload with an error code does not throw for a failed removal, which would
        // otherwise end the process from inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would make two destructors remove the same directory, the first while the other
    // object still uses it.
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A CP437 text record of 100 bytes from four fields.
inline std::string RecordBytes(std::string_view term, std::string_view line1 = "", std::string_view line2 = "",
                               std::string_view line3 = "")
{
    // Cuts or pads by bytes, so umlauts must already be in CP437, one byte each.
    auto fit = [](std::string_view text, std::size_t width) {
        std::string field(text.substr(0, width));
        field.resize(width, ' ');
        return field;
    };
    return fit(term, 19) + fit(line1, 27) + fit(line2, 27) + fit(line3, 27);
}

}  // namespace wortfix

// The information-line file "WORTFIX0.DBS": 58-byte CP437 lines, no header,
// read only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace wortfix {

inline constexpr std::size_t InfoLineLength = 58;
inline constexpr int InfoLineCount = 400;
inline constexpr const char* InfoFileName = "WORTFIX0.DBS";

// Entries 1 to 400 hold records 1 to 400 of the file in directory (empty: the
// current directory), whole and untrimmed; a record the file lacks is 58 zero
// bytes. Entry 0 is empty. A missing file is created empty (never through a
// symbolic link); where the directory refuses that, it reads as empty.
std::vector<std::string> LoadInfoLines(const std::filesystem::path& directory = {});

}  // namespace wortfix

// Listing a directory without exceptions of the standard library: every
// entry read before any is used, and a directory that cannot be read a
// FileError like every other failure of the record layer.
#pragma once

#include <filesystem>
#include <vector>

namespace wortfix {

// The entries of directory in the order the file system gives them. Throws
// FileError at place when the directory cannot be opened or read.
std::vector<std::filesystem::directory_entry> DirectoryEntries(const std::filesystem::path& directory,
                                                               const char* place);

}  // namespace wortfix

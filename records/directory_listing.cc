#include "records/directory_listing.hh"

#include "base/file_error.hh"

namespace wortfix {

std::vector<std::filesystem::directory_entry> DirectoryEntries(const std::filesystem::path& directory,
                                                               const char* place)
{
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    std::filesystem::directory_iterator entry(directory, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        entries.push_back(*entry);
    if (error) throw FileError(error.value(), directory.string(), place);
    return entries;
}

}  // namespace wortfix

#include "records/info_file.hh"

#include "records/record_file.hh"

namespace wortfix {

std::vector<std::string> LoadInfoLines(const std::filesystem::path& directory)
{
    RecordFile file;
    file.Open(directory / InfoFileName, InfoLineLength, RecordFile::Access::ReadOnly, InfoFileName,
              "LoadInfoLines");
    std::vector<std::string> lines(InfoLineCount + 1);
    for (int n = 1; n <= InfoLineCount; ++n) lines[static_cast<std::size_t>(n)] = file.Read(n);
    return lines;
}

}  // namespace wortfix

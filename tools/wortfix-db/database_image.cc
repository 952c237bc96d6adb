#include "tools/wortfix-db/database_image.hh"

#include <algorithm>
#include <vector>

#include "records/text_number.hh"

namespace wortfix {

void ForEachRecord(const std::function<void(RecordNumber, std::span<char>)>& read, RecordNumber first,
                   RecordNumber last, const std::function<void(RecordNumber, std::string_view)>& visit)
{
    std::vector<char> run(static_cast<std::size_t>(RecordsPerRun) * EntryRecordLength);
    for (RecordNumber start = first; start <= last; start += RecordsPerRun) {
        const RecordNumber records = std::min(RecordsPerRun, last - start + 1);
        const std::span<char> buffer(run.data(), static_cast<std::size_t>(records) * EntryRecordLength);
        read(start, buffer);
        for (RecordNumber i = 0; i < records; ++i)
            visit(start + i, std::string_view(buffer.data() + static_cast<std::size_t>(i) * EntryRecordLength,
                                              EntryRecordLength));
    }
}

bool DatabaseImage::Open(const std::filesystem::path& path, std::string name)
{
    return file_.OpenIfExists(path, EntryRecordLength, std::move(name), "ReadWholeFile");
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

void DatabaseImage::ForEach(RecordNumber first, RecordNumber last,
                            const std::function<void(RecordNumber, std::string_view)>& visit) const
{
    ForEachRecord([this](RecordNumber n, std::span<char> buffer) { file_.ReadRecords(n, buffer); }, first, last,
                  visit);
}

}  // namespace wortfix

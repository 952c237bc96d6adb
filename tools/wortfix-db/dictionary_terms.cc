#include "tools/wortfix-db/dictionary_terms.hh"

#include <span>

#include "records/database_file.hh"
#include "records/database_index.hh"
#include "records/full_text_scan.hh"
#include "records/letter_rules.hh"

namespace wortfix {

DictionaryTerms DictionaryTerms::Load(const std::filesystem::path& directory)
{
    DictionaryTerms terms;
    terms.terms_.reserve(80000);
    terms.by_key_.reserve(80000);
    terms.by_spelling_.reserve(80000);
    DatabaseFile database(directory);
    for (const char letter : DatabaseLetters) {
        if (!database.OpenIfExists(letter)) continue;
        terms.AddRecords(database, FirstDataRecord);
        database.Close();
    }
    return terms;
}

void DictionaryTerms::AddRecords(const DatabaseFile& database, RecordNumber first)
{
    constexpr RecordNumber BlockRecords = 1024;
    std::string block(static_cast<std::size_t>(BlockRecords) * EntryRecordLength, '\0');
    const char letter = database.Letter();
    const RecordNumber private_first = PrivateStart(database);
    const RecordNumber count = database.RecordCount();
    for (RecordNumber n = first; n <= count; n += BlockRecords) {
        const RecordNumber records = count - n + 1 < BlockRecords ? count - n + 1 : BlockRecords;
        const std::span<char> bytes(block.data(), static_cast<std::size_t>(records) * EntryRecordLength);
        database.ReadRecords(n, bytes);
        for (RecordNumber i = 0; i < records; ++i) {
            const std::string_view term(bytes.data() + i * static_cast<RecordNumber>(EntryRecordLength), TermWidth);
            Add(term, {letter, n + i, IsPrivateRecord(n + i, private_first)});
        }
    }
}

void DictionaryTerms::Add(std::string_view term, const TermPlace& place)
{
    term = WithoutFill(term);
    if (term.empty()) return;
    std::string key = UpperCase(term);
    const auto [at, added] = by_key_.try_emplace(key, terms_.size());
    if (added) {
        std::string folded = FoldedSpelling(key);
        by_spelling_.emplace(folded, terms_.size());
        terms_.push_back({std::move(key), std::move(folded), std::string(term), {}});
    }
    terms_[at->second].places.push_back(place);
}

const DictionaryTerm* DictionaryTerms::Find(std::string_view key) const
{
    const auto at = by_key_.find(std::string(key));
    return at == by_key_.end() ? nullptr : &terms_[at->second];
}

std::vector<const DictionaryTerm*> DictionaryTerms::WithSpelling(std::string_view folded) const
{
    std::vector<const DictionaryTerm*> found;
    const auto [from, to] = by_spelling_.equal_range(std::string(folded));
    for (auto it = from; it != to; ++it) found.push_back(&terms_[it->second]);
    // The multimap keeps no order; the order of the databases does.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace wortfix

namespace wortfix {

void DictionaryTerms::ForEachCandidate(std::string_view folded, int distance,
                                       const std::function<void(std::string_view, std::string_view, std::size_t)>& visit) const
{
    const auto length = static_cast<std::ptrdiff_t>(folded.size());
    for (std::size_t t = 0; t < terms_.size(); ++t) {
        const auto difference = static_cast<std::ptrdiff_t>(terms_[t].folded.size()) - length;
        if (difference <= distance && difference >= -distance) visit(terms_[t].folded, terms_[t].shown, t);
    }
}

}  // namespace wortfix

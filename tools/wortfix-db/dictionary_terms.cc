#include "tools/wortfix-db/dictionary_terms.hh"

#include <span>

#include "records/database_files.hh"
#include "records/full_text_scan.hh"
#include "records/letter_rules.hh"

namespace wortfix {

std::string FoldedSpelling(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size() + 4);
    for (const char c : UpperCase(text)) {
        switch (static_cast<unsigned char>(c)) {
        case 142: folded += "AE"; break;  // Ä
        case 153: folded += "OE"; break;  // Ö
        case 154: folded += "UE"; break;  // Ü
        case 225: folded += "SS"; break;  // ß
        default: folded += c;
        }
    }
    return folded;
}

std::string_view WithoutFill(std::string_view term)
{
    std::size_t length = term.size();
    while (length > 0 && (term[length - 1] == ' ' || term[length - 1] == '\0')) --length;
    return term.substr(0, length);
}

DictionaryTerms DictionaryTerms::Load(const std::filesystem::path& directory)
{
    DictionaryTerms terms;
    terms.terms_.reserve(80000);
    terms.by_key_.reserve(80000);
    terms.by_spelling_.reserve(80000);
    DatabaseFiles files(directory);
    constexpr RecordNumber BlockRecords = 1024;
    std::string block(static_cast<std::size_t>(BlockRecords) * EntryRecordLength, '\0');
    for (const char letter : DatabaseLetters) {
        if (!files.database.OpenIfExists(letter)) continue;
        const RecordNumber private_first = PrivateStart(files.database);
        const RecordNumber count = files.database.RecordCount();
        for (RecordNumber n = FirstDataRecord; n <= count; n += BlockRecords) {
            const RecordNumber records = count - n + 1 < BlockRecords ? count - n + 1 : BlockRecords;
            const std::span<char> bytes(block.data(), static_cast<std::size_t>(records) * EntryRecordLength);
            files.database.ReadRecords(n, bytes);
            for (RecordNumber i = 0; i < records; ++i) {
                const std::string_view term(bytes.data() + i * static_cast<RecordNumber>(EntryRecordLength), TermWidth);
                terms.Add(term, {letter, n + i, IsPrivateRecord(n + i, private_first)});
            }
        }
        files.CloseAllFiles();
    }
    return terms;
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

#include "tools/wortfix-db/indexed_terms.hh"

#include <algorithm>

#include "base/codepage.hh"
#include "records/database_file.hh"
#include "records/database_index.hh"
#include "records/letter_rules.hh"
#include "records/sense_term.hh"

namespace wortfix {
namespace {

std::pair<std::size_t, RecordNumber> Order(const TermPlace& place)
{
    return {DatabaseLetters.find(place.letter), place.record};
}

void SortPlaces(std::vector<TermPlace>& places)
{
    std::sort(places.begin(), places.end(),
              [](const TermPlace& a, const TermPlace& b) { return Order(a) < Order(b); });
}

}  // namespace

IndexedTerms::IndexedTerms(const TermIndex& index, const std::filesystem::path& directory) : index_(index)
{
    DatabaseFile database(directory);
    for (const char letter : DatabaseLetters) {
        const TermIndex::Coverage& coverage = index_.CoverageOf(letter);
        const RecordNumber from = coverage.covered ? std::max(coverage.last_record + 1, FirstDataRecord) : FirstDataRecord;
        if (!database.OpenIfExists(letter)) continue;
        if (database.RecordCount() >= from) uncovered_.AddRecords(database, from);
        database.Close();
    }
}

bool IndexedTerms::Covered(char letter, RecordNumber record) const
{
    const TermIndex::Coverage& coverage = index_.CoverageOf(letter);
    return coverage.covered && record <= coverage.last_record;
}

const DictionaryTerm* IndexedTerms::Made(DictionaryTerm term) const
{
    if (term.places.empty()) return nullptr;
    SortPlaces(term.places);
    std::string key = term.key;
    made_.push_back(std::move(term));
    return by_key_.emplace(std::move(key), &made_.back()).first->second;
}

const DictionaryTerm* IndexedTerms::FromIndex(std::uint32_t id) const
{
    const std::string shown = index_.Shown(id);
    std::string key = UpperCase(shown);
    if (const auto known = by_key_.find(key); known != by_key_.end()) return known->second;
    DictionaryTerm term{key, FoldedSpelling(key), std::string(shown), {}};
    for (const TermIndexPlace& place : index_.Places(id))
        if (Covered(place.letter, place.record)) term.places.push_back({place.letter, place.record, place.private_bank});
    if (const DictionaryTerm* newer = uncovered_.Find(key)) {
        term.places.insert(term.places.end(), newer->places.begin(), newer->places.end());
        if (term.places.size() == newer->places.size()) term.shown = newer->shown;
    }
    if (term.places.empty()) {
        by_key_.emplace(std::move(key), nullptr);
        return nullptr;
    }
    return Made(std::move(term));
}

const DictionaryTerm* IndexedTerms::Find(std::string_view key) const
{
    if (const auto id = index_.FindKey(key)) return FromIndex(*id);
    return uncovered_.Find(key);
}

std::vector<const DictionaryTerm*> IndexedTerms::WithSpelling(std::string_view folded) const
{
    std::vector<const DictionaryTerm*> found;
    for (const std::uint32_t id : index_.WithSpelling(folded))
        if (const DictionaryTerm* term = FromIndex(id)) found.push_back(term);
    for (const DictionaryTerm* term : uncovered_.WithSpelling(folded))
        if (!index_.FindKey(term->key)) found.push_back(term);
    std::sort(found.begin(), found.end(), [](const DictionaryTerm* a, const DictionaryTerm* b) {
        return Order(a->places.front()) < Order(b->places.front());
    });
    return found;
}

void IndexedTerms::ForEachCandidate(std::string_view folded, int distance,
                                    const std::function<void(std::string_view, std::string_view, std::size_t)>& visit) const
{
    index_.ForEachNear(folded, distance,
                       [&](std::uint32_t id, std::string_view shown) { visit(FoldedSpelling(shown), shown, id); });
    uncovered_.ForEachCandidate(folded, distance, [&](std::string_view other, std::string_view shown, std::size_t handle) {
        if (!index_.FindKey(uncovered_.Term(handle)->key)) visit(other, shown, index_.TermCount() + handle);
    });
}

const DictionaryTerm* IndexedTerms::Term(std::size_t handle) const
{
    if (handle < index_.TermCount()) return FromIndex(static_cast<std::uint32_t>(handle));
    return uncovered_.Term(handle - index_.TermCount());
}

std::vector<std::string> IndexedTerms::Stems(std::string_view word) const
{
    const auto written = Utf8ToCp437(word);
    return written ? index_.StemsOf(*written) : std::vector<std::string>();
}

std::vector<const DictionaryTerm*> IndexedTerms::RecordsOfWord(std::string_view upper) const
{
    std::vector<const DictionaryTerm*> found;
    const auto add = [&](const DictionaryTerm* term) {
        if (term != nullptr && std::find(found.begin(), found.end(), term) == found.end()) found.push_back(term);
    };
    add(Find(upper));
    const std::string marked = std::string(upper) + " (";
    const auto [first, last] = index_.PrefixRange(marked);
    for (std::uint32_t id = first; id < last; ++id)
        if (IsTermOfWord(UpperCase(index_.Shown(id)), upper)) add(FromIndex(id));
    for (const DictionaryTerm& term : uncovered_.All())
        if (term.key.starts_with(marked) && IsTermOfWord(term.key, upper)) add(Find(term.key));
    return found;
}

long IndexedTerms::CountWithPrefix(std::string_view upper, char letter) const
{
    long count = 0;
    const auto [first, last] = index_.PrefixRange(upper);
    for (const TermIndexPlace& place : index_.Places(first, last))
        if (place.letter == letter && Covered(place.letter, place.record)) ++count;
    for (const DictionaryTerm& term : uncovered_.All())
        if (term.key.starts_with(upper))
            for (const TermPlace& place : term.places) count += place.letter == letter ? 1 : 0;
    return count;
}

}  // namespace wortfix

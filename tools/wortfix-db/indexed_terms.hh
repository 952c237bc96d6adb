// The terms of the databases through the term index: what the index covers
// from the mapped file, every record it does not cover (a database changed
// since, the entries appended since) read from the databases, so that an
// index that is out of date never gives a wrong answer. The base forms
// come from the index's table.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/term_index.hh"
#include "tools/wortfix-db/dictionary_terms.hh"
#include "tools/wortfix-db/spelling_dictionary.hh"

namespace wortfix {

class IndexedTerms : public TermSource, public WordStems {
public:
    // index was opened for directory. Throws FileError.
    IndexedTerms(const TermIndex& index, const std::filesystem::path& directory);

    const DictionaryTerm* Find(std::string_view key) const override;
    std::vector<const DictionaryTerm*> WithSpelling(std::string_view folded) const override;
    void ForEachCandidate(std::string_view folded, int distance,
                          const std::function<void(std::string_view, std::string_view, std::size_t)>& visit) const override;
    const DictionaryTerm* Term(std::size_t handle) const override;
    std::vector<std::string> Stems(std::string_view word) const override;

    // The terms that are the records of word (upper-cased CP437): the word
    // itself and the word with a sense mark, "WORD (…)".
    std::vector<const DictionaryTerm*> RecordsOfWord(std::string_view upper) const;
    // How many entries of the database of letter have a term that begins
    // with upper.
    long CountWithPrefix(std::string_view upper, char letter) const;

private:
    const DictionaryTerm* FromIndex(std::uint32_t term) const;
    const DictionaryTerm* Made(DictionaryTerm term) const;
    bool Covered(char letter, RecordNumber record) const;

    const TermIndex& index_;
    DictionaryTerms uncovered_;
    mutable std::deque<DictionaryTerm> made_;
    mutable std::unordered_map<std::string, const DictionaryTerm*> by_key_;
};

}  // namespace wortfix

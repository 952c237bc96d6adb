// Every term of the 26 databases, master and private, held in memory for
// the forgiving lookup: by its upper-cased text, by its spelling without
// umlauts and ß, and as the list the suggestions run through.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/database_file.hh"
#include "records/letter_rules.hh"
#include "records/record_file.hh"

namespace wortfix {

struct TermPlace {
    char letter = ' ';
    RecordNumber record = 0;
    bool private_bank = false;
};

// One term as the databases hold it, with every entry that carries it.
struct DictionaryTerm {
    std::string key;     // upper-cased, trailing blanks cut
    std::string folded;  // FoldedSpelling of key
    std::string shown;   // as its first entry spells it
    std::vector<TermPlace> places;  // in the order the lookup shows them
};

// Where the forgiving lookup finds terms: the databases read into memory,
// or the term index beside them.
class TermSource {
public:
    virtual ~TermSource() = default;
    // The term whose key is key (upper-cased CP437), or nullptr.
    virtual const DictionaryTerm* Find(std::string_view key) const = 0;
    // The terms whose folded spelling is folded, in the order of their first
    // entries in the databases.
    virtual std::vector<const DictionaryTerm*> WithSpelling(std::string_view folded) const = 0;
    // Every term whose folded spelling may lie within distance edits of
    // folded, given by its folded spelling, its text and a handle for
    // Term; the caller measures the distance.
    virtual void ForEachCandidate(std::string_view folded, int distance,
                                  const std::function<void(std::string_view, std::string_view, std::size_t)>& visit) const = 0;
    // nullptr for a term none of whose entries is there any more.
    virtual const DictionaryTerm* Term(std::size_t handle) const = 0;
};

class DictionaryTerms : public TermSource {
public:
    // Reads the databases of directory that exist; throws FileError.
    static DictionaryTerms Load(const std::filesystem::path& directory);
    // Adds the records from first on of the open database; throws FileError.
    void AddRecords(const DatabaseFile& database, RecordNumber first);
    // The terms of the given entries, for tests.
    void Add(std::string_view term, const TermPlace& place);

    const DictionaryTerm* Find(std::string_view key) const override;
    std::vector<const DictionaryTerm*> WithSpelling(std::string_view folded) const override;
    void ForEachCandidate(std::string_view folded, int distance,
                          const std::function<void(std::string_view, std::string_view, std::size_t)>& visit) const override;
    const DictionaryTerm* Term(std::size_t handle) const override { return &terms_[handle]; }
    const std::vector<DictionaryTerm>& All() const { return terms_; }

private:
    std::vector<DictionaryTerm> terms_;
    std::unordered_map<std::string, std::size_t> by_key_;
    std::unordered_multimap<std::string, std::size_t> by_spelling_;
};

}  // namespace wortfix

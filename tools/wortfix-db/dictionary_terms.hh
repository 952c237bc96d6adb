// Every term of the 26 databases, master and private, held in memory for
// the forgiving lookup: by its upper-cased text, by its spelling without
// umlauts and ß, and as the list the suggestions run through.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/record_file.hh"

namespace wortfix {

// Upper-cased as the lookup compares, then Ä Ö Ü as AE OE UE and ß as SS:
// the spelling of a keyboard without them. CP437.
std::string FoldedSpelling(std::string_view text);

// A term field without the blanks and zero bytes that fill it.
std::string_view WithoutFill(std::string_view term);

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

class DictionaryTerms {
public:
    // Reads the databases of directory that exist; throws FileError.
    static DictionaryTerms Load(const std::filesystem::path& directory);
    // The terms of the given entries, for tests.
    void Add(std::string_view term, const TermPlace& place);

    // The term whose key is key (upper-cased CP437), or nullptr.
    const DictionaryTerm* Find(std::string_view key) const;
    // The terms whose folded spelling is folded.
    std::vector<const DictionaryTerm*> WithSpelling(std::string_view folded) const;
    const std::vector<DictionaryTerm>& All() const { return terms_; }

private:
    std::vector<DictionaryTerm> terms_;
    std::unordered_map<std::string, std::size_t> by_key_;
    std::unordered_multimap<std::string, std::size_t> by_spelling_;
};

}  // namespace wortfix

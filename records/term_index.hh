// The term index beside the databases, ".wortfix-index": every term of the
// 26 databases with the records that carry it, sorted by the upper-cased
// term, by its spelling without umlauts and ß, and by length and letters
// for the nearest terms; and the base forms of the word forms of the data.
// Written by the data tool and read in small pieces where a binary search
// or a scan needs them, so that a lookup finds a word in a few steps at
// any size of the data and holds little of the file in memory.
// The index is never the only truth: each database's identity is kept in
// it, and a database that changed other than by appending is not covered.
// The program itself never reads it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/record_file.hh"

namespace wortfix {

inline constexpr const char* TermIndexFileName = ".wortfix-index";

// One line of the base-form table: a word form as spelled (CP437) and one
// base form the spelling dictionary gives for it (UTF-8, as it spells it).
// The lines of an exact form give the dictionary's answer for that very
// spelling, in its order (an empty stem: none), before all others.
struct BaseFormPair {
    std::string form;
    std::string stem;
    bool exact = false;

    auto operator<=>(const BaseFormPair&) const = default;
};

// One entry that carries a term.
struct TermIndexPlace {
    std::uint32_t record = 0;
    char letter = ' ';
    bool private_bank = false;
    std::uint16_t unused = 0;
};

// A bit for each letter A-Z (and one for every other character) that
// occurs once, another for each that occurs twice or more. An insertion or
// deletion changes at most one bit, a substitution two, a swap none: terms
// within distance d whose lengths differ by l differ in at most 2·d − l bits.
std::uint64_t LetterMask(std::string_view folded);

// Gives the base-form table for the terms of the data: is_term tells
// whether an upper-cased text (CP437) is a term.
using BaseFormMaker =
    std::function<std::vector<BaseFormPair>(const std::function<bool(std::string_view)>& is_term)>;

// Writes the index of the databases in directory, with the base forms that
// make gives as its base-form table, into a temporary beside them and
// renames it into place.
// Each database's identity is taken before it is read, so that a change
// while it is read leaves it uncovered rather than wrongly covered.
// Throws FileError.
void WriteTermIndex(const std::filesystem::path& directory, const BaseFormMaker& make);

class TermIndex {
public:
    // The records of a database that the index holds: from 101 to
    // last_record when covered; none when its file was replaced, shortened
    // or changed in its reserved part since the index was written.
    // Records after last_record were appended since.
    struct Coverage {
        bool covered = false;
        RecordNumber last_record = 0;
    };

    // The index of directory, each database checked against its file;
    // nullptr when there is none or it is not an index of this format.
    static std::unique_ptr<TermIndex> Open(const std::filesystem::path& directory);
    ~TermIndex();
    TermIndex(const TermIndex&) = delete;
    TermIndex& operator=(const TermIndex&) = delete;

    const Coverage& CoverageOf(char letter) const;
    bool CoversAll() const;

    std::uint32_t TermCount() const { return term_count_; }
    // The term as its first entry spells it (CP437).
    std::string Shown(std::uint32_t term) const;
    std::vector<TermIndexPlace> Places(std::uint32_t term) const;
    // The places of the terms first to last - 1 together, read at once.
    std::vector<TermIndexPlace> Places(std::uint32_t first, std::uint32_t last) const;
    // The terms whose upper-cased text begins with upper (CP437), as a
    // range [first, second) of the sorted terms.
    std::pair<std::uint32_t, std::uint32_t> PrefixRange(std::string_view upper) const;
    std::optional<std::uint32_t> FindKey(std::string_view upper) const;
    // The terms whose FoldedSpelling is folded, in term order.
    std::vector<std::uint32_t> WithSpelling(std::string_view folded) const;
    // Every term whose folded spelling may be within distance edits of
    // folded (a length within distance and LetterMask within the bits those
    // edits can change), with its text; the caller measures the distance.
    void ForEachNear(std::string_view folded, int distance,
                     const std::function<void(std::uint32_t, std::string_view)>& visit) const;
    // The base forms the table lists for written (CP437) as a spelling
    // dictionary accepts it: as listed, capitalised or in capitals.
    std::vector<std::string> StemsOf(std::string_view written) const;
    std::vector<BaseFormPair> BaseForms() const;

private:
    TermIndex() = default;
    // count records of T from offset; fewer where the file ends.
    template <typename T>
    std::vector<T> Read(std::uint64_t offset, std::size_t count) const;
    std::string ReadPool(std::uint32_t offset, std::uint8_t length) const;
    struct IndexedTerm TermAt(std::uint32_t term) const;
    struct IndexedBaseForm BaseFormAt(std::uint32_t at) const;

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint32_t term_count_ = 0;
    std::uint32_t base_count_ = 0;
    Coverage coverage_[26];
    std::uint64_t terms_ = 0, places_ = 0, place_count_ = 0, spelling_ = 0, masks_ = 0, near_ = 0, near_pool_ = 0, base_forms_ = 0,
                  pool_ = 0, pool_size_ = 0;
    std::vector<std::uint32_t> buckets_;
};

}  // namespace wortfix

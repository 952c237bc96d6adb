// Which written members of a read thesaurus become terms, and what the entry
// of each is made of: its meanings in the order the entry shows them, the
// synonyms of each meaning, its narrower and generic terms, each list best
// first.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/thesaurus/thesaurus_reader.hh"

namespace wortfix {

// What an entry is made of, each list best first: the synonyms of the term
// grouped by meaning, its narrower terms and the generic terms of its first
// meaning.
struct TermSenses {
    std::vector<std::vector<std::string>> meanings;
    std::vector<std::string> narrower;
    std::vector<std::string> generics;

    bool operator==(const TermSenses&) const = default;
};

// Whether a (transliterated) term can be stored and found: one word of at
// most 19 characters whose first character is a letter A-Z or an umlaut and
// whose second is a letter A-Z or an umlaut, in either case.
bool IsIndexableTerm(std::string_view term);

// Every written term that is a member of a meaning line, with its lists in
// order. Puts the members of every meaning of thesaurus in their order.
std::map<std::string, TermSenses> RankSenses(Thesaurus& thesaurus);

}  // namespace wortfix

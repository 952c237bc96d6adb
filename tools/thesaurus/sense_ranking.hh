// Which written members of a read thesaurus become terms, and what their
// records are made of: one record per meaning line of which the word is a
// member, the commonest meaning first, each with its synonyms, the generic
// terms of its meaning and the word's narrower terms that fall under it, each
// list best first; narrower terms that no meaning takes in a record after
// them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/thesaurus/sense_order.hh"
#include "tools/thesaurus/thesaurus_reader.hh"
#include "tools/thesaurus/word_frequencies.hh"

namespace wortfix {

// What one record is made of, each list best first, items with their labels.
struct TermSenses {
    std::vector<std::string> synonyms;
    std::vector<std::string> narrower;
    std::vector<std::string> generics;
    // The only synonym is labelled or rare: the narrower terms get the room
    // first.
    bool narrower_first = false;

    bool operator==(const TermSenses&) const = default;
};

// One record of a word: its term (the bare word for the first, "word (mark)"
// where a mark fits for a further one) and what its explanation shows.
struct SenseRecord {
    std::string term;
    TermSenses senses;

    bool operator==(const SenseRecord&) const = default;
};

// Whether a (transliterated) term can be stored and found: one word of at
// most 19 characters whose first character is a letter A-Z or an umlaut and
// whose second is a letter A-Z or an umlaut, in either case.
bool IsIndexableTerm(std::string_view term);

struct RankedSenses {
    // Every written word that is a member of a meaning line: its records in
    // their order, none without anything to show.
    std::map<std::string, std::vector<SenseRecord>> words;
    // German lines naming the line of the editorial file that matches no
    // meaning or several meanings of its word.
    std::vector<std::string> problems;
};

// Puts the members of every meaning of thesaurus in their order, then the
// records of every word. A record whose only synonym is labelled or rare (a
// word, or a word of a phrase, not in the frequency list) and that has
// narrower terms gives those the room first.
RankedSenses RankSenses(Thesaurus& thesaurus, const WordFrequencies& frequencies, const SenseOrder& order);

}  // namespace wortfix

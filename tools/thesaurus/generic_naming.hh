// The names under which a record shows the generic terms of its meaning.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tools/thesaurus/thesaurus_reader.hh"

namespace wortfix {

// The source lists every member of a generic meaning as a generic term of
// its own ("Frau", "Weibsbild", "Evastochter"); a record names each generic
// meaning once.
class GenericNaming {
public:
    explicit GenericNaming(const Thesaurus& thesaurus);

    // The generic terms of synset (its generics best first), one name per
    // generic meaning: the best shown member that is none of excluded (the
    // texts of the members of all meanings of the record's word, the word
    // among them); a labelled member names it only where it has no unlabelled
    // one. A generic meaning that no such member can name is left out: it is
    // a meaning of the word itself.
    std::vector<std::string> NamesOf(const Synset& synset, const std::unordered_set<std::string>& excluded) const;

private:
    const Thesaurus& thesaurus_;
    std::unordered_map<std::string, std::vector<std::size_t>> synsets_of_member_;
};

}  // namespace wortfix

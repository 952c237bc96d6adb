// The command line's forgiving lookup of a word that is not itself a term:
// its spelling without umlauts and ß, the base form of an inflected word,
// and the nearest terms as suggestions. Only terms of the databases are ever
// given back.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/wortfix-db/dictionary_terms.hh"
#include "tools/wortfix-db/spelling_dictionary.hh"

namespace wortfix {

enum class MatchKind { Direct, Spelling, BaseForm, Suggestion };

struct ForgivingMatch {
    MatchKind kind = MatchKind::Direct;
    // Through another spelling of the word (Haeuser for Häuser) as well.
    bool respelled = false;
    std::vector<const DictionaryTerm*> terms;  // best first; empty: nothing found
};

// A possible base form (upper-cased CP437), not yet checked as a term, and
// how far it is from the word.
struct BaseFormCandidate {
    std::string key;
    int cost = 0;
};

// Suggestions differ from the word by at most this many insertions,
// deletions, substitutions and swaps of neighbours.
inline constexpr int MaximumSuggestionDistance = 2;
inline constexpr std::size_t MaximumSuggestions = 5;

// The distance of a and b in insertions, deletions, substitutions and swaps
// of neighbours (no character edited twice); limit + 1 when it exceeds limit.
int BoundedEditDistance(std::string_view a, std::string_view b, int limit);

class ForgivingLookup {
public:
    // dictionary is asked for only when a step needs it, and may give nullptr
    // (no dictionary installed): the steps that need it are then left out.
    using DictionarySource = std::function<const WordStems*()>;

    ForgivingLookup(const TermSource& terms, DictionarySource dictionary);

    // word: CP437 as typed. The term itself (Direct); else the terms of the
    // same spelling without umlauts and ß (Spelling); else the base forms
    // that are terms (BaseForm); else nothing.
    ForgivingMatch Find(std::string_view word) const;

    // Up to MaximumSuggestions terms nearest to word, best first.
    ForgivingMatch Suggest(std::string_view word) const;

private:
    std::vector<BaseFormCandidate> BaseFormCandidates(std::string_view written) const;

    const TermSource& terms_;
    DictionarySource dictionary_;
};

}  // namespace wortfix

// The frequency list of German words the converter ranks with: lower-case
// words, commonest first, one a line after "#" comment lines; and how common
// an item that is not in it is, measured by its parts.
#pragma once

#include <compare>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace wortfix {

// How common an item is, smaller the commoner. A word of the list is ranked
// by the list. A word not in it is rarer than any that is: a compound of two
// listed words by its rarer part; after the compounds the phrases of listed
// words or such compounds, by their rarest content word (a phrase is rarer
// than its words: "für wenig Geld zu haben" after "preiswert"); the rest is
// rare.
struct Commonness {
    enum Class { Listed, Compound, Phrase, Rare };
    Class class_of = Rare;
    std::size_t rank = 0;

    auto operator<=>(const Commonness&) const = default;
};

class WordFrequencies {
public:
    // An empty list: every word is rare.
    WordFrequencies() = default;
    // Reads the list; a word listed twice keeps its first place.
    static WordFrequencies Read(std::istream& input);

    // The place of word (any case) in the list, 0 the commonest; nothing for
    // a word not listed, a rare one.
    std::optional<std::size_t> RankOf(std::string_view word) const;

    // How common text (an item without its labels) is. Only its content
    // words count: articles, prepositions, pronouns, "und", "oder" and a
    // parenthesised group of them ("(sich)", "(eine)") say nothing of how
    // common it is; an item of one content word ("(sich) bewegen") counts as
    // a compound of that word: the list counts the word, not this use of it. A word not in the list is a compound where it splits into two
    // listed words of three letters or more, the first possibly with a joint
    // "s", "es", "n", "en" or a dropped "e" ("Frauensperson", "Kirchturm"), or
    // at its one hyphen ("Afrika-Jahr").
    Commonness CommonnessOf(std::string_view text) const;

private:
    Commonness CommonnessOfWord(const std::string& lower) const;
    std::optional<std::size_t> RankOfPart(std::string_view lower) const;

private:
    std::unordered_map<std::string, std::size_t> ranks_;
};

// text with A-Z and the umlauts made small, UTF-8.
std::string LowerCase(std::string_view text);

}  // namespace wortfix

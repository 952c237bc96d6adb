// The frequency list of German words the converter ranks with: lower-case
// words, commonest first, one a line after "#" comment lines.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace wortfix {

class WordFrequencies {
public:
    // An empty list: every word is rare.
    WordFrequencies() = default;
    // Reads the list; a word listed twice keeps its first place.
    static WordFrequencies Read(std::istream& input);

    // The place of word (any case) in the list, 0 the commonest; nothing for
    // a word not listed, a rare one.
    std::optional<std::size_t> RankOf(std::string_view word) const;

private:
    std::unordered_map<std::string, std::size_t> ranks_;
};

// text with A-Z and the umlauts made small, UTF-8.
std::string LowerCase(std::string_view text);

}  // namespace wortfix

#include "tools/thesaurus/word_frequencies.hh"

#include <istream>

namespace wortfix {

std::string LowerCase(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if (c == '\xC3' && i + 1 < text.size() &&
                   (text[i + 1] == '\x84' || text[i + 1] == '\x96' || text[i + 1] == '\x9C')) {
            // Ä Ö Ü are C3 84, C3 96, C3 9C; ä ö ü are 0x20 above.
            out += c;
            out += static_cast<char>(text[++i] + 0x20);
        } else {
            out += c;
        }
    }
    return out;
}

WordFrequencies WordFrequencies::Read(std::istream& input)
{
    WordFrequencies list;
    for (std::string line; std::getline(input, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        list.ranks_.try_emplace(LowerCase(line), list.ranks_.size());
    }
    return list;
}

std::optional<std::size_t> WordFrequencies::RankOf(std::string_view word) const
{
    const auto found = ranks_.find(LowerCase(word));
    if (found == ranks_.end()) return std::nullopt;
    return found->second;
}

}  // namespace wortfix

#include "tools/thesaurus/word_frequencies.hh"

#include <algorithm>
#include <array>
#include <istream>
#include <vector>

namespace wortfix {
namespace {

// Words of a phrase that carry no meaning of their own, lower case.
constexpr std::array<std::string_view, 86> FunctionWords = {
    "der",   "die",    "das",   "den",     "dem",    "des",     "ein",    "eine",   "einen",  "einem",
    "einer", "eines",  "an",    "am",      "ans",    "auf",     "aufs",   "aus",    "bei",    "beim",
    "bis",   "durch",  "für",   "gegen",   "hinter", "in",      "im",     "ins",    "mit",    "nach",
    "neben", "ohne",   "über",  "um",      "unter",  "von",     "vom",    "vor",    "zu",     "zum",
    "zur",   "zwischen", "seit", "wegen",  "ab",     "außer",   "samt",   "statt",  "ich",    "du",
    "er",    "sie",    "es",    "wir",     "ihr",    "mich",    "dich",   "sich",   "uns",    "euch",
    "mir",   "dir",    "ihm",   "ihn",     "ihnen",  "jemand",  "jemanden", "jemandem", "jemandes", "etwas",
    "man",   "sein",   "seine", "seinen",  "seinem", "seiner",  "ihre",   "ihren",  "ihrem",  "ihrer",
    "mein",  "meine",  "dein",  "deine",   "und",    "oder"};

bool IsFunctionWord(std::string_view lower)
{
    return std::find(FunctionWords.begin(), FunctionWords.end(), lower) != FunctionWords.end();
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The number of characters of UTF-8 text.
std::size_t CharacterCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

}  // namespace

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

namespace wortfix {

std::optional<std::size_t> WordFrequencies::RankOfPart(std::string_view lower) const
{
    if (CharacterCount(lower) < 3 || IsFunctionWord(lower)) return std::nullopt;
    const auto found = ranks_.find(std::string(lower));
    if (found == ranks_.end()) return std::nullopt;
    return found->second;
}

Commonness WordFrequencies::CommonnessOfWord(const std::string& lower) const
{
    if (const auto found = ranks_.find(lower); found != ranks_.end()) return {Commonness::Listed, found->second};
    std::optional<std::size_t> best;
    const auto consider = [&](std::string_view head, std::string_view tail) {
        const auto tail_rank = RankOfPart(tail);
        if (!tail_rank) return;
        std::optional<std::size_t> head_rank = RankOfPart(head);
        for (const std::string_view joint : {"s", "es", "n", "en"}) {
            if (head.ends_with(joint)) {
                const auto stem = RankOfPart(head.substr(0, head.size() - joint.size()));
                if (stem && (!head_rank || *stem < *head_rank)) head_rank = stem;
            }
        }
        if (const auto with_e = RankOfPart(std::string(head) + "e"); with_e && (!head_rank || *with_e < *head_rank))
            head_rank = with_e;
        if (!head_rank) return;
        const auto rank = std::max(*head_rank, *tail_rank);
        if (!best || rank < *best) best = rank;
    };
    if (const auto hyphen = lower.find('-'); hyphen != std::string::npos) {
        if (lower.find('-', hyphen + 1) == std::string::npos)
            consider(std::string_view(lower).substr(0, hyphen), std::string_view(lower).substr(hyphen + 1));
    } else {
        for (std::size_t split = 1; split < lower.size(); ++split) {
            if (!IsContinuationByte(lower[split]))
                consider(std::string_view(lower).substr(0, split), std::string_view(lower).substr(split));
        }
    }
    if (best) return {Commonness::Compound, *best};
    return {};
}

Commonness WordFrequencies::CommonnessOf(std::string_view text) const
{
    const std::string lower = LowerCase(text);
    if (lower.find_first_of(" ()") == std::string::npos) return CommonnessOfWord(lower);
    // The content words of text; a parenthesised group of function words
    // only ("(sich)", "(eine)") is a complement and left out.
    std::vector<std::string> content;
    std::vector<std::string> group;
    bool in_group = false;
    std::string word;
    const auto end_word = [&] {
        if (!word.empty() && !IsFunctionWord(word)) (in_group ? group : content).push_back(word);
        word.clear();
    };
    for (const char c : lower) {
        if (c == '(' || c == ')') {
            end_word();
            if (c == ')') content.insert(content.end(), group.begin(), group.end());
            group.clear();
            in_group = c == '(';
        } else if (c == ' ' || c == '!' || c == '?' || c == '.' || c == ':' || c == ';' || c == '"') {
            end_word();
        } else {
            word += c;
        }
    }
    end_word();
    if (content.empty()) return {};
    if (content.size() == 1) {
        // The list counts the word, not this use of it ("(jemandes) Alter").
        auto commonness = CommonnessOfWord(content.front());
        if (commonness.class_of == Commonness::Listed) commonness.class_of = Commonness::Compound;
        return commonness;
    }
    Commonness rarest{Commonness::Phrase, 0};
    for (const auto& part : content) {
        const auto commonness = CommonnessOfWord(part);
        if (commonness.class_of == Commonness::Rare) return {};
        rarest.rank = std::max(rarest.rank, commonness.rank);
    }
    return rarest;
}

}  // namespace wortfix

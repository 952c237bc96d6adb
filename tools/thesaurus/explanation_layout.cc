#include "tools/thesaurus/explanation_layout.hh"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "records/entry_record.hh"
#include "tools/thesaurus/transliteration.hh"

namespace wortfix {
namespace {

constexpr std::string_view GenericPrefix = "Oberbegriff: ";
constexpr std::string_view NarrowerPrefix = "Unterbegriffe: ";

// Greedy word wrap at blanks; nothing when a word is wider than a line or
// more than max_lines lines are needed.
std::optional<std::vector<std::string>> Wrap(std::string_view text, std::size_t max_lines)
{
    std::vector<std::string> lines;
    std::string current;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto blank = std::min(text.find(' ', start), text.size());
        const auto word = text.substr(start, blank - start);
        start = blank + 1;
        if (word.empty()) continue;
        const auto width = DisplayLength(word);
        if (width > LineWidth) return std::nullopt;
        if (current.empty()) {
            current = word;
        } else if (DisplayLength(current) + 1 + width <= LineWidth) {
            current += ' ';
            current += word;
        } else {
            lines.push_back(std::move(current));
            current = word;
        }
    }
    if (!current.empty()) lines.push_back(std::move(current));
    if (lines.size() > max_lines) return std::nullopt;
    return lines;
}

// Appends separator and item to text when the whole still fits into
// max_lines lines.
bool AppendIfFits(std::string& text, std::string_view separator, std::string_view item, std::size_t max_lines)
{
    std::string candidate = text;
    candidate += separator;
    candidate += item;
    if (!Wrap(candidate, max_lines)) return false;
    text = std::move(candidate);
    return true;
}

// As many synonyms of the first meanings (all of them when meaning_count is
// larger), from the first on, as fit into max_lines lines.
std::string FitSynonyms(const TermSenses& senses, std::size_t max_lines, std::size_t meaning_count)
{
    std::string text;
    for (std::size_t m = 0; m < std::min(meaning_count, senses.meanings.size()); ++m) {
        const auto& meaning = senses.meanings[m];
        for (std::size_t i = 0; i < meaning.size(); ++i) {
            const std::string_view separator = text.empty() ? "" : i == 0 ? "; " : ", ";
            if (!AppendIfFits(text, separator, meaning[i], max_lines)) return text;
        }
    }
    return text;
}

// "Prefix: A, B, C" with as many items (at most max_items), from the first
// on, as fit into max_lines lines; empty when not even the first fits.
std::string FitList(std::string_view prefix, const std::vector<std::string>& items, std::size_t max_lines,
                    std::size_t max_items)
{
    std::string text;
    for (std::size_t i = 0; i < std::min(max_items, items.size()); ++i) {
        if (!AppendIfFits(text, text.empty() ? prefix : ", ", items[i], max_lines)) break;
    }
    return text;
}

std::size_t LineCount(std::string_view text) { return text.empty() ? 0 : Wrap(text, 3).value().size(); }

}  // namespace

std::optional<std::array<std::string, 3>> LayOutExplanation(const TermSenses& senses)
{
    constexpr std::size_t All = static_cast<std::size_t>(-1);
    std::string generic = FitList(GenericPrefix, senses.generics, 3, 1);
    std::string first_meaning = FitSynonyms(senses, 3 - LineCount(generic), 1);
    if (first_meaning.empty() && !senses.meanings.empty()) {
        // Rather synonyms than a generic term that leaves no room for one.
        first_meaning = FitSynonyms(senses, 3, 1);
        if (!first_meaning.empty()) generic.clear();
    }
    std::string narrower =
        FitList(NarrowerPrefix, senses.narrower, 3 - LineCount(generic) - LineCount(first_meaning), 1);

    const std::string synonyms = FitSynonyms(senses, 3 - LineCount(generic) - LineCount(narrower), All);
    std::size_t free = 3 - LineCount(generic) - LineCount(synonyms);
    if (!narrower.empty()) narrower = FitList(NarrowerPrefix, senses.narrower, free, All);
    free -= LineCount(narrower);
    if (!generic.empty()) generic = FitList(GenericPrefix, senses.generics, free + LineCount(generic), All);
    if (synonyms.empty() && narrower.empty() && generic.empty()) return std::nullopt;

    std::vector<std::string> lines;
    for (const std::string* part : std::initializer_list<const std::string*>{&synonyms, &narrower, &generic}) {
        if (part->empty()) continue;
        const auto wrapped = Wrap(*part, 3).value();
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
    }
    std::array<std::string, 3> result;
    std::move(lines.begin(), lines.end(), result.begin());
    return result;
}

}  // namespace wortfix

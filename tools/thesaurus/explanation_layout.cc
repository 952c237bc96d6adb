#include "tools/thesaurus/explanation_layout.hh"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "records/entry_record.hh"
#include "tools/thesaurus/transliteration.hh"

namespace wortfix {
namespace {

using Lines = std::vector<std::string>;

// Appends one unit (an item with its comma, or a prefix) to lines: on the
// last line when it fits there, else on a line of its own; a unit wider than
// a line continues the last line and is wrapped at its blanks. False when a
// word of it (with its comma) is wider than a line.
bool Place(std::string_view unit, Lines& lines)
{
    const auto width = DisplayLength(unit);
    if (!lines.empty() && DisplayLength(lines.back()) + 1 + width <= LineWidth) {
        lines.back() += ' ';
        lines.back() += unit;
        return true;
    }
    if (width <= LineWidth) {
        lines.emplace_back(unit);
        return true;
    }
    std::size_t start = 0;
    while (start < unit.size()) {
        const auto blank = std::min(unit.find(' ', start), unit.size());
        const auto word = unit.substr(start, blank - start);
        start = blank + 1;
        if (DisplayLength(word) > LineWidth) return false;
        if (!lines.empty() && DisplayLength(lines.back()) + 1 + DisplayLength(word) <= LineWidth) {
            lines.back() += ' ';
            lines.back() += word;
        } else {
            lines.emplace_back(word);
        }
    }
    return true;
}

// A list of items in at most max_lines lines, as many from the first on (at
// most max_items) as fit; the prefix names it, in the plural from two items
// on. Empty when not even the first fits.
Lines FitList(std::string_view singular, std::string_view plural, const std::vector<std::string>& list,
              std::size_t max_items, std::size_t max_lines)
{
    // A named list starts on the line of its name: the first item that fits
    // there (with its comma, if others follow) leads.
    std::vector<std::string> items = list;
    if (!singular.empty()) {
        const auto fits = [&](const std::string& item) {
            const auto name = DisplayLength(items.size() > 1 ? plural : singular);
            return name + 1 + DisplayLength(item) + (items.size() > 1 ? 1 : 0) <= LineWidth;
        };
        const auto first = std::find_if(items.begin(), items.end(), fits);
        if (first != items.end()) std::rotate(items.begin(), first, first + 1);
    }
    Lines best;
    for (std::size_t count = 1; count <= std::min(max_items, items.size()); ++count) {
        Lines lines;
        const auto prefix = count == 1 ? singular : plural;
        bool placed = prefix.empty() || Place(prefix, lines);
        for (std::size_t i = 0; placed && i < count; ++i) placed = Place(i + 1 < count ? items[i] + "," : items[i], lines);
        if (!placed || lines.size() > max_lines) break;
        best = std::move(lines);
    }
    return best;
}

struct List {
    std::string_view singular;
    std::string_view plural;
    const std::vector<std::string>* items;

    Lines Fit(std::size_t max_items, std::size_t max_lines) const
    {
        return FitList(singular, plural, *items, max_items, max_lines);
    }
};

}  // namespace

std::optional<std::array<std::string, 3>> LayOutExplanation(const TermSenses& senses)
{
    constexpr std::size_t All = static_cast<std::size_t>(-1);
    const List synonyms{"", "", &senses.synonyms};
    const List narrower{"Unterbegriffe:", "Unterbegriffe:", &senses.narrower};
    const List generics{"Oberbegriff:", "Oberbegriffe:", &senses.generics};

    // The synonyms are what a reader looks for: they take the room first,
    // keeping a line for the beginning of the narrower terms. Where the only
    // synonym is labelled or rare the narrower terms go first, keeping a line
    // for the synonym. Generic terms get what remains.
    Lines first;
    Lines second;
    if (senses.narrower_first && !synonyms.items->empty()) {
        for (std::size_t lines = 2; first.empty() && lines > 0; --lines) {
            second = narrower.Fit(All, lines);
            first = synonyms.Fit(All, 3 - second.size());
        }
        if (first.empty()) second = narrower.Fit(All, 3);
    } else {
        first = synonyms.Fit(All, narrower.items->empty() ? 3 : 2);
        if (first.empty()) first = synonyms.Fit(All, 3);
        second = narrower.Fit(All, 3 - first.size());
    }
    const Lines generic = generics.Fit(All, 3 - first.size() - second.size());
    if (first.empty() && second.empty() && generic.empty()) return std::nullopt;

    std::array<std::string, 3> result;
    std::size_t at = 0;
    for (const Lines* part : std::initializer_list<const Lines*>{&first, &second, &generic}) {
        for (const auto& line : *part) result[at++] = line;
    }
    return result;
}

}  // namespace wortfix

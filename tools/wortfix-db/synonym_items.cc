#include "tools/wortfix-db/synonym_items.hh"

#include <algorithm>
#include <array>

#include "base/codepage.hh"
#include "records/letter_rules.hh"

namespace wortfix {
namespace {

constexpr std::string_view Headings[] = {"Unterbegriffe: ", "Unterbegriff: ", "Oberbegriffe: ", "Oberbegriff: "};

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool IsUsageLabel(std::string_view parenthesised)
{
    // The labels of the source: abbreviations ending in a full stop, and a
    // few written out.
    static constexpr std::string_view Written[] = {
        "veraltet", "veraltend", "derb", "vulgär", "Jargon", "regional", "selten", "historisch", "abwertend",
        "scherzhaft", "Amtsdeutsch", "Neologismus", "Anglizismus", "ironisch", "bildungssprachlich", "fig.",
        "übertragen", "salopp", "Gaunersprache", "Kindersprache", "Soldatensprache", "Szenejargon", "Jugendsprache",
        "Modewort", "Schimpfwort", "poetisch", "literarisch", "Verhüllung", "verhüllend", "Schweiz", "österr.",
        "schweiz.", "südd.", "norddeutsch", "süddeutsch", "österreichisch", "schweizerisch", "Bundesdeutsch"};
    if (parenthesised.size() < 3 || parenthesised.front() != '(' || parenthesised.back() != ')') return false;
    const std::string_view inner = parenthesised.substr(1, parenthesised.size() - 2);
    if (inner.empty() || inner.find(' ') != std::string_view::npos) return false;
    if (inner.back() == '.') return true;
    return std::find(std::begin(Written), std::end(Written), inner) != std::end(Written);
}

std::vector<std::string> SynonymItems(const EntryRecord& entry, bool labels)
{
    // A heading starts a group at the start of a line: the lines up to the
    // next heading are joined with single blanks, then split at ", ".
    std::vector<std::string> groups(1);
    for (const std::string* line : {&entry.line1, &entry.line2, &entry.line3}) {
        std::string_view text = Trimmed(WithoutFill(*line));
        if (text.empty()) continue;
        for (const std::string_view heading : Headings)
            if (text.starts_with(heading)) {
                text.remove_prefix(heading.size());
                groups.emplace_back();
                break;
            }
        std::string& group = groups.back();
        if (!group.empty()) group += ' ';
        group += Cp437ToUtf8(text);
    }
    std::vector<std::string> items;
    for (const std::string& group : groups) {
        std::size_t from = 0;
        while (from < group.size()) {
            std::size_t end = group.find(", ", from);
            if (end == std::string::npos) end = group.size();
            std::string item(Trimmed(std::string_view(group).substr(from, end - from)));
            from = end + 2;
            while (!item.empty() && item.back() == ',') item.pop_back();
            if (!labels) {
                const std::size_t open = item.rfind(" (");
                if (open != std::string::npos && IsUsageLabel(std::string_view(item).substr(open + 1)))
                    item.resize(open);
            }
            if (!item.empty() && std::find(items.begin(), items.end(), item) == items.end())
                items.push_back(std::move(item));
        }
    }
    return items;
}

}  // namespace wortfix

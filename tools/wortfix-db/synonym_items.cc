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
    // Items are split at ", " and at a line's end after ",". Without the
    // comma an item goes on over the line's end only where it alone is
    // longer than a line; otherwise the next line begins an item of its own
    // (a new group: the narrower terms before the only synonym). A heading
    // at a line's start begins a group.
    std::vector<std::string> items;  // CP437
    bool open = false;  // the last item may go on in the next line
    for (const std::string* line : {&entry.line1, &entry.line2, &entry.line3}) {
        std::string_view text = Trimmed(WithoutFill(*line));
        if (text.empty()) {
            open = false;
            continue;
        }
        bool headed = false;
        for (const std::string_view heading : Headings)
            if (text.starts_with(heading)) {
                text.remove_prefix(heading.size());
                headed = true;
                break;
            }
        bool first = true;
        std::size_t from = 0;
        while (from <= text.size()) {
            std::size_t end = text.find(", ", from);
            if (end == std::string_view::npos) end = text.size();
            std::string item(Trimmed(text.substr(from, end - from)));
            from = end + 2;
            if (first && open && !headed && items.back().size() + 1 + item.size() > LineWidth) {
                items.back() += ' ' + item;
            } else if (!item.empty()) {
                items.push_back(std::move(item));
            }
            first = false;
        }
        open = !items.empty() && !text.ends_with(",");
        if (!items.empty() && items.back().ends_with(",")) items.back().pop_back();
    }
    std::vector<std::string> shown;
    for (std::string& cp437 : items) {
        std::string item = Cp437ToUtf8(cp437);
        if (!labels) {
            const std::size_t at = item.rfind(" (");
            if (at != std::string::npos && IsUsageLabel(std::string_view(item).substr(at + 1))) item.resize(at);
        }
        if (!item.empty() && std::find(shown.begin(), shown.end(), item) == shown.end()) shown.push_back(std::move(item));
    }
    return shown;
}

}  // namespace wortfix

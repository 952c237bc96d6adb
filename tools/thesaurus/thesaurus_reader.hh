// Reading of a thesaurus, in the "headword|count" format or as OpenThesaurus'
// text export (one meaning a line, its members separated by ";"): its meaning
// lines, each item with the marks and labels of its parenthesised additions,
// and the number of meanings every written member belongs to.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wortfix {

// A malformed input file; the message is German and names the line.
class ThesaurusFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An item of a meaning line: its text without the parenthesised additions at
// its end, and those additions: marks such as "(Hauptform)" or "(Oberbegriff)",
// labels of a side use such as "(ugs.)" or "(vor Maßen u. Zahlen)", and
// complements such as "(sein)", which are shown as part of the item. Leading or inner parentheses belong to the text. An
// explaining addition "(= ...)" only tells meanings apart and is no label.
struct ParsedItem {
    std::string text;
    // The labels as the source writes them, each " (label)", those of one
    // group ("(ugs., fig.)") one after the other: " (ugs.) (fig.)"; the marks
    // and explaining additions left out.
    std::string labels;
    // The additions that belong to the item's use, not to its register:
    // " (sein)", " (sich)", " (...)"; shown with the text, before the labels.
    std::string complement;
    bool generic = false;
    bool main_form = false;
    bool labelled() const { return !labels.empty(); }
    // The text as it is stored, or nothing for an item that cannot be shown:
    // untranslatable, a fragment such as "Haus...", a word too long for a line,
    // or an item holding ", ", which separates items in an explanation.
    std::optional<std::string> shown_text;
    // shown_text with its labels.
    std::optional<std::string> shown;
};

ParsedItem ParseItem(std::string_view raw);

bool IsPhrase(const ParsedItem& item);

// One meaning line of the source, the same set of members seen again (under
// the headword of each member, with generic terms in another order) merged.
struct Synset {
    std::vector<ParsedItem> members;
    std::vector<ParsedItem> generics;
    std::string key;  // the members' sorted texts
};

// The read thesaurus: its meanings and, for each written member, the number of
// meanings it is a member of. That number is the source's own measure of how
// common a word is: everyday words have many meanings, rare ones one.
struct Thesaurus {
    std::vector<Synset> synsets;
    std::unordered_map<std::string, std::size_t> index_of_members;
    std::unordered_map<std::string, int> meaning_count;

    int MeaningCount(const std::string& text) const;
};

// Reads the whole thesaurus in the order of its lines: a file whose first line
// names its encoding ("UTF-8" or "ISO8859-1") in the "headword|count" format,
// any other as the text export (UTF-8, "#" comment lines). Throws
// ThesaurusFormatError.
Thesaurus ReadThesaurus(std::istream& input);

// text with runs of blanks and tabs made one blank, none at either end.
std::string CollapseBlanks(std::string_view raw);

}  // namespace wortfix

// Reading of a thesaurus in the "headword|count" text format: its meaning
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

// An item of a meaning line without the parenthesised additions at its end:
// marks such as "(Hauptform)" or "(Oberbegriff)", labels of a side use such as
// "(ugs.)" or "(vor Maßen u. Zahlen)", complements such as "(sich)". Leading or
// inner parentheses belong to the text. An explaining addition "(= ...)" only
// tells meanings apart and is no label.
struct ParsedItem {
    std::string text;
    bool generic = false;
    bool main_form = false;
    bool labelled = false;
    // The form that is stored, or nothing for an item that cannot be shown:
    // untranslatable, a fragment such as "Haus...", or a word too long for a
    // line.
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

// Reads the whole thesaurus (first line the encoding, "UTF-8" or "ISO8859-1")
// in the order of its lines. Throws ThesaurusFormatError.
Thesaurus ReadThesaurus(std::istream& input);

// text with runs of blanks and tabs made one blank, none at either end.
std::string CollapseBlanks(std::string_view raw);

}  // namespace wortfix

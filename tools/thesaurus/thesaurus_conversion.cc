#include "tools/thesaurus/thesaurus_conversion.hh"

#include <algorithm>
#include <charconv>
#include <istream>
#include <ostream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/codepage.hh"
#include "tools/thesaurus/transliteration.hh"
#include "tools/wortfix-db/german_order.hh"

namespace wortfix {
namespace {

constexpr std::string_view GenericPrefix = "Oberbegriff: ";

// An item of a meaning line without the parenthesised additions at its end:
// labels such as "(ugs.)" or "(Oberbegriff)", complements such as "(sich)".
// Leading or inner parentheses belong to the text.
struct ParsedItem {
    std::string text;
    bool generic = false;
    bool main_form = false;
};

std::string CollapseBlanks(std::string_view raw)
{
    std::string out;
    for (const char c : raw) {
        const bool blank = c == ' ' || c == '\t';
        if (blank) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool LabelListHas(std::string_view labels, std::string_view wanted)
{
    while (!labels.empty()) {
        const auto comma = labels.find(',');
        auto label = labels.substr(0, comma);
        while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
        while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
        if (label == wanted) return true;
        if (comma == std::string_view::npos) break;
        labels.remove_prefix(comma + 1);
    }
    return false;
}

ParsedItem ParseItem(std::string_view raw)
{
    ParsedItem item{CollapseBlanks(raw)};
    std::string& text = item.text;
    while (!text.empty() && text.back() == ')') {
        int depth = 0;
        std::size_t open = std::string::npos;
        for (std::size_t i = text.size(); i-- > 0;) {
            if (text[i] == ')') ++depth;
            if (text[i] == '(' && --depth == 0) {
                open = i;
                break;
            }
        }
        if (open == std::string::npos || (open > 0 && text[open - 1] != ' ')) break;
        const std::string_view labels(text.data() + open + 1, text.size() - open - 2);
        item.generic = item.generic || LabelListHas(labels, "Oberbegriff");
        item.main_form = item.main_form || LabelListHas(labels, "Hauptform");
        text.erase(open == 0 ? 0 : open - 1);
    }
    return item;
}

bool HasWordLongerThan(std::string_view text, std::size_t width)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto blank = std::min(text.find(' ', start), text.size());
        if (DisplayLength(text.substr(start, blank - start)) > width) return true;
        start = blank + 1;
    }
    return false;
}

// The item in the form that is stored, or nothing for an item that cannot be
// shown: untranslatable, a fragment such as "Haus...", or a word too long for
// a line.
std::optional<std::string> ShownItem(const ParsedItem& item)
{
    if (item.text.empty()) return std::nullopt;
    auto shown = TransliterateForCp437(item.text);
    if (!shown) return std::nullopt;
    *shown = CollapseBlanks(*shown);
    if (shown->empty() || shown->find("...") != std::string::npos) return std::nullopt;
    if (HasWordLongerThan(*shown, ThesaurusLineWidth)) return std::nullopt;
    return shown;
}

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
        if (width > ThesaurusLineWidth) return std::nullopt;
        if (current.empty()) {
            current = word;
        } else if (DisplayLength(current) + 1 + width <= ThesaurusLineWidth) {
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

// As many synonyms, from the first on, as fit into max_lines lines.
std::string FitSynonyms(const TermSenses& senses, std::size_t max_lines)
{
    std::string text;
    for (const auto& meaning : senses.meanings) {
        for (std::size_t i = 0; i < meaning.size(); ++i) {
            std::string candidate = text;
            if (!candidate.empty()) candidate += i == 0 ? "; " : ", ";
            candidate += meaning[i];
            if (!Wrap(candidate, max_lines)) return text;
            text = std::move(candidate);
        }
    }
    return text;
}

struct Accumulated {
    TermSenses senses;
    std::unordered_set<std::string> seen;
    bool has_meaning = false;
};

// The generic term is that of the first meaning only: the explanation shows
// that meaning first, and a later meaning's generic would mislead.
void AddMeaning(Accumulated& entry, std::vector<std::string> synonyms, std::string generic)
{
    std::vector<std::string> fresh;
    for (auto& synonym : synonyms) {
        if (entry.seen.insert(synonym).second) fresh.push_back(std::move(synonym));
    }
    if (fresh.empty() && generic.empty()) return;
    if (!entry.has_meaning) entry.senses.generic = std::move(generic);
    entry.has_meaning = true;
    if (!fresh.empty()) entry.senses.meanings.push_back(std::move(fresh));
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    while (true) {
        const auto bar = line.find('|');
        fields.push_back(line.substr(0, bar));
        if (bar == std::string_view::npos) return fields;
        line.remove_prefix(bar + 1);
    }
}

// One meaning line of the headword: every written form of the headword that
// is a member of the line (not only its generic term) gets the line's other
// members as synonyms.
void TakeMeaning(std::string_view headword_folded, std::string_view line,
                 std::unordered_map<std::string, Accumulated>& entries)
{
    const auto fields = SplitFields(line);
    std::vector<ParsedItem> items;
    // The first field is a part-of-speech label or "-".
    for (std::size_t i = 1; i < fields.size(); ++i) items.push_back(ParseItem(fields[i]));

    std::vector<std::string> forms;
    for (const auto& item : items) {
        if (item.generic || item.text.empty() || item.text.find(' ') != std::string::npos) continue;
        if (FoldCase(item.text) != headword_folded) continue;
        if (std::find(forms.begin(), forms.end(), item.text) == forms.end()) forms.push_back(item.text);
    }

    for (const auto& form : forms) {
        const auto term = TransliterateForCp437(form);
        if (!term || !IsIndexableTerm(*term) || term->find("...") != std::string::npos) continue;
        std::vector<std::string> synonyms;
        std::string generic;
        bool generic_is_main = false;
        for (const auto& item : items) {
            if (item.text == form) continue;
            const auto shown = ShownItem(item);
            if (!shown || *shown == *term) continue;
            if (!item.generic) {
                synonyms.push_back(*shown);
            } else if (generic.empty() || (item.main_form && !generic_is_main)) {
                generic = *shown;
                generic_is_main = item.main_form;
            }
        }
        AddMeaning(entries[*term], std::move(synonyms), std::move(generic));
    }
}

std::string Latin1ToUtf8(std::string_view latin1)
{
    std::string out;
    for (const char byte : latin1) AppendUtf8(out, static_cast<unsigned char>(byte));
    return out;
}

bool IsValidUtf8(std::string_view text)
{
    while (!text.empty()) {
        const auto decoded = DecodeUtf8(text);
        if (!decoded) return false;
        text.remove_prefix(decoded->length);
    }
    return true;
}

class LineReader {
public:
    explicit LineReader(std::istream& input) : input_(input) {}

    bool Next(std::string& line)
    {
        if (!std::getline(input_, line)) return false;
        ++number_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (latin1_) {
            line = Latin1ToUtf8(line);
        } else if (!IsValidUtf8(line)) {
            Fail("ungültiges UTF-8");
        }
        return true;
    }

    void SetLatin1() { latin1_ = true; }
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw ThesaurusFormatError("Zeile " + std::to_string(number_) + ": " + what);
    }
    [[noreturn]] void FailAtEnd(const std::string& what) const
    {
        throw ThesaurusFormatError("Dateiende nach Zeile " + std::to_string(number_) + ": " + what);
    }

private:
    std::istream& input_;
    std::size_t number_ = 0;
    bool latin1_ = false;
};

// Every term written here has a CP437 form; the databases keep its order.
GermanKey OrderKeyOf(std::string_view term) { return GermanKeyOf(Utf8ToCp437(term).value_or(std::string(term))); }

bool IsInitialLetter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'ä' || c == U'ö' || c == U'ü' ||
           c == U'Ä' || c == U'Ö' || c == U'Ü';
}

}  // namespace

bool IsIndexableTerm(std::string_view term)
{
    if (term.find(' ') != std::string_view::npos) return false;
    const auto length = DisplayLength(term);
    if (length < 2 || length > ThesaurusTermWidth) return false;
    const auto first = DecodeUtf8(term);
    if (!first || !IsInitialLetter(first->character)) return false;
    const auto second = DecodeUtf8(term.substr(first->length));
    return second && IsInitialLetter(second->character);
}

std::optional<std::array<std::string, 3>> LayOutExplanation(const TermSenses& senses)
{
    std::optional<std::vector<std::string>> generic_lines;
    if (!senses.generic.empty()) generic_lines = Wrap(std::string(GenericPrefix) + senses.generic, 3);

    std::string synonyms;
    if (generic_lines && generic_lines->size() < 3) synonyms = FitSynonyms(senses, 3 - generic_lines->size());
    if (synonyms.empty() && !senses.meanings.empty()) {
        // Rather synonyms than a generic term that leaves no room for one.
        synonyms = FitSynonyms(senses, 3);
        if (!synonyms.empty()) generic_lines.reset();
    }
    if (synonyms.empty() && !generic_lines) return std::nullopt;

    std::vector<std::string> lines = Wrap(synonyms, 3).value();
    if (generic_lines) lines.insert(lines.end(), generic_lines->begin(), generic_lines->end());
    std::array<std::string, 3> result;
    std::move(lines.begin(), lines.end(), result.begin());
    return result;
}

std::vector<ThesaurusEntry> ConvertThesaurus(std::istream& input)
{
    LineReader reader(input);
    std::string line;
    if (!reader.Next(line)) throw ThesaurusFormatError("leere Eingabe: die erste Zeile muss die Kodierung nennen");
    const std::string encoding = CollapseBlanks(line);
    if (encoding == "ISO8859-1" || encoding == "ISO-8859-1") {
        reader.SetLatin1();
    } else if (encoding != "UTF-8") {
        reader.Fail("unbekannte Kodierung \"" + encoding + "\" (erwartet UTF-8 oder ISO8859-1)");
    }

    std::unordered_map<std::string, Accumulated> entries;
    while (reader.Next(line)) {
        if (line.empty()) continue;
        const auto bar = line.rfind('|');
        unsigned long count = 0;
        const char* count_end = line.data() + line.size();
        if (bar == std::string::npos || bar + 1 == line.size() ||
            std::from_chars(line.data() + bar + 1, count_end, count).ptr != count_end) {
            reader.Fail("\"Stichwort|Anzahl\" erwartet");
        }
        const std::string headword = line.substr(0, bar);
        const bool single_word = headword.find(' ') == std::string::npos;
        const std::string folded = FoldCase(headword);
        for (unsigned long i = 0; i < count; ++i) {
            if (!reader.Next(line)) {
                reader.FailAtEnd("es fehlt die " + std::to_string(i + 1) + ". von " + std::to_string(count) +
                                 " Bedeutungen zu \"" + headword + "\"");
            }
            if (line.find('|') == std::string::npos) reader.Fail("Bedeutungszeile ohne \"|\"");
            if (single_word) TakeMeaning(folded, line, entries);
        }
    }
    if (input.bad()) throw ThesaurusFormatError("Lesefehler");

    std::vector<ThesaurusEntry> result;
    result.reserve(entries.size());
    for (auto& [term, accumulated] : entries) {
        if (auto lines = LayOutExplanation(accumulated.senses)) result.push_back({term, std::move(*lines)});
    }
    // One key per term, not one per comparison.
    std::vector<std::pair<GermanKey, ThesaurusEntry>> keyed;
    keyed.reserve(result.size());
    for (auto& entry : result) keyed.emplace_back(OrderKeyOf(entry.term), std::move(entry));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) result[i] = std::move(keyed[i].second);
    return result;
}

bool TermOrder(std::string_view left, std::string_view right) { return OrderKeyOf(left) < OrderKeyOf(right); }

void WriteThesaurusTsv(std::ostream& output, const std::vector<ThesaurusEntry>& entries,
                       std::string_view source_name)
{
    output << "# WORTFIX-Stammbank: Begriff<TAB>Zeile 1<TAB>Zeile 2<TAB>Zeile 3, UTF-8.\n"
              "# Erzeugt von wortfix-thesaurus aus "
           << source_name
           << " (OpenThesaurus, openthesaurus.de,\n"
              "# Debian-Paket mythes-de). Lizenz: LGPL-2.1-or-later, siehe COPYING.thesaurus.\n"
              "# Geändert: in Begriffe mit Synonymen und Oberbegriff umgewandelt, auf einzelne\n"
              "# Wörter bis 19 Zeichen und drei Zeilen zu 27 Zeichen gekürzt, Zusätze wie (ugs.)\n"
              "# entfernt, Zeichen ohne Codepage-437-Form umschrieben.\n";
    for (const auto& entry : entries) {
        output << entry.term << '\t' << entry.lines[0] << '\t' << entry.lines[1] << '\t' << entry.lines[2] << '\n';
    }
}

}  // namespace wortfix

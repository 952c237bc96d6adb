#include "tools/thesaurus/thesaurus_reader.hh"

#include <algorithm>
#include <charconv>
#include <istream>
#include <unordered_set>
#include <utility>

#include "base/codepage.hh"
#include "records/entry_record.hh"
#include "tools/thesaurus/transliteration.hh"

namespace wortfix {
namespace {

// The labels of one parenthesised group, each as " (label)", so that no item
// holds ", "; notes the marks.
std::string TakeLabels(std::string_view labels, ParsedItem& item)
{
    std::string kept;
    while (true) {
        const auto comma = labels.find(',');
        auto label = labels.substr(0, comma);
        while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
        while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
        if (label == "Oberbegriff") {
            item.generic = true;
        } else if (label == "Hauptform") {
            item.main_form = true;
        } else if (!label.empty() && label.front() != '=') {
            kept += " (";
            kept += label;
            kept += ')';
        }
        if (comma == std::string_view::npos) return kept;
        labels.remove_prefix(comma + 1);
    }
}

// Words that make a parenthesised addition part of its item rather than a
// label: it completes how the item is used ("schuld (sein)", "(sich)",
// "abhängig (von)"). Labels name a register, a region or a style.
bool IsGrammaticalWord(std::string_view word)
{
    static const std::unordered_set<std::string_view> words{
        // pronouns and the placeholders of an object
        "sich", "etwas", "jemand", "jemanden", "jemandem", "jemandes", "es", "was", "man", "einander", "selbst",
        "einem", "einen", "einer", "eine", "ein", "der", "die", "das", "den", "dem", "des", "mir", "mich", "dir",
        "dich", "uns", "euch", "ihm", "ihn", "ihr", "ihnen",
        // prepositions and conjunctions
        "an", "auf", "aus", "bei", "durch", "für", "gegen", "hinter", "in", "mit", "nach", "neben", "ohne", "über",
        "um", "unter", "von", "vor", "zu", "zum", "zur", "zwischen", "als", "dass", "ob", "und", "oder", "aber",
        "wie", "wenn", "im", "am", "vom", "beim", "ins", "ans", "bis",
        // adverbs that complete a phrase
        "einmal", "mal", "mehr", "viel", "wieder", "weiter", "schon", "doch", "noch", "etwa", "hin", "her",
        "hinweg", "davon", "daran", "darauf", "dazu", "damit",
        // auxiliary and modal verbs
        "sein", "haben", "werden", "können", "müssen", "wollen", "sollen", "dürfen", "lassen", "machen", "tun",
        "bleiben", "gehen", "kommen", "geben", "halten", "stehen", "sitzen", "liegen"};
    return words.contains(word);
}

// An addition that belongs to the text of its item: "(...)", the placeholder
// of a missing part, or lower-case words that begin with a grammatical word.
bool IsComplement(std::string_view addition)
{
    if (addition == "...") return true;
    if (addition.empty() || addition.find_first_of(".,=0123456789") != std::string_view::npos) return false;
    for (const char c : addition) {
        if (c >= 'A' && c <= 'Z') return false;
    }
    return IsGrammaticalWord(addition.substr(0, addition.find(' ')));
}

// Whether text holds a letter: a symbol such as "'" is neither an item nor a
// mark.
bool HasLetter(std::string_view text)
{
    while (!text.empty()) {
        const auto decoded = DecodeUtf8(text);
        if (!decoded) return false;
        const char32_t c = decoded->character;
        if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7)) return true;
        text.remove_prefix(decoded->length);
    }
    return false;
}

// A fragment such as "Haus..." or "...haus"; the placeholder "(...)" stands
// for a part the reader fills in.
bool IsFragment(std::string_view text)
{
    for (auto at = text.find("..."); at != std::string_view::npos; at = text.find("...", at + 3)) {
        if (at == 0 || text[at - 1] != '(' || at + 3 >= text.size() || text[at + 3] != ')') return true;
    }
    return false;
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

std::optional<std::string> ShownText(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    auto shown = TransliterateForCp437(text);
    if (!shown) return std::nullopt;
    *shown = CollapseBlanks(*shown);
    if (shown->empty() || IsFragment(*shown) || shown->find(", ") != std::string::npos || !HasLetter(*shown))
        return std::nullopt;
    if (HasWordLongerThan(*shown, LineWidth)) return std::nullopt;
    return shown;
}

void MakeShownForms(ParsedItem& item)
{
    item.shown_text = ShownText(item.text + item.complement);
    if (!item.shown_text) return;
    item.shown = item.labels.empty() ? item.shown_text : ShownText(item.text + item.complement + item.labels);
    if (!item.shown) item.shown_text.reset();
}

std::vector<std::string_view> SplitFields(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    while (true) {
        const auto at = line.find(separator);
        fields.push_back(line.substr(0, at));
        if (at == std::string_view::npos) return fields;
        line.remove_prefix(at + 1);
    }
}

// fields are the items of one meaning.
void TakeMeaning(const std::vector<std::string_view>& fields, Thesaurus& thesaurus)
{
    Synset synset;
    for (const auto field : fields) {
        auto item = ParseItem(field);
        if (item.text.empty()) continue;
        auto& list = item.generic ? synset.generics : synset.members;
        const auto same = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.text == item.text; });
        if (same == list.end()) {
            list.push_back(std::move(item));
        } else {
            same->main_form = same->main_form || item.main_form;
            // Written once without a label, the item is no side use.
            if (!item.labelled()) {
                same->labels.clear();
                same->shown = same->shown_text;
            }
        }
    }
    if (synset.members.empty()) return;

    std::vector<std::string> texts;
    for (const auto& member : synset.members) texts.push_back(member.text);
    std::sort(texts.begin(), texts.end());
    std::string key;
    for (const auto& text : texts) (key += text) += '|';

    const auto [found, fresh] = thesaurus.index_of_members.try_emplace(key, thesaurus.synsets.size());
    if (fresh) {
        for (const auto& text : texts) ++thesaurus.meaning_count[text];
        synset.key = std::move(key);
        thesaurus.synsets.push_back(std::move(synset));
        return;
    }
    auto& generics = thesaurus.synsets[found->second].generics;
    for (auto& generic : synset.generics) {
        if (std::none_of(generics.begin(), generics.end(), [&](const auto& o) { return o.text == generic.text; })) {
            generics.push_back(std::move(generic));
        }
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

// OpenThesaurus' text export: "#" comment lines, then one meaning a line, its
// members separated by ";"; first_line is the first line read.
Thesaurus ReadTextExport(LineReader& reader, std::string line)
{
    Thesaurus thesaurus;
    std::unordered_set<std::string> lines_seen;
    do {
        if (line.empty() || line.front() == '#') continue;
        if (line.find('|') != std::string::npos) reader.Fail("\"|\" in einer Zeile des Textexports");
        if (lines_seen.insert(line).second) TakeMeaning(SplitFields(line, ';'), thesaurus);
    } while (reader.Next(line));
    return thesaurus;
}

}  // namespace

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

ParsedItem ParseItem(std::string_view raw)
{
    ParsedItem item;
    item.text = CollapseBlanks(raw);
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
        const std::string_view addition(text.data() + open + 1, text.size() - open - 2);
        if (IsComplement(addition)) {
            // Two inserts, not " " + text.substr(...): GCC 12 warns falsely
            // (-Wrestrict) about that concatenation in optimised builds.
            item.complement.insert(0, text, open);
            item.complement.insert(0, 1, ' ');
        } else {
            item.labels.insert(0, TakeLabels(addition, item));
        }
        text.erase(open == 0 ? 0 : open - 1);
    }
    MakeShownForms(item);
    return item;
}

bool IsPhrase(const ParsedItem& item) { return item.text.find(' ') != std::string::npos; }

int Thesaurus::MeaningCount(const std::string& text) const
{
    const auto found = meaning_count.find(text);
    return found == meaning_count.end() ? 0 : found->second;
}

Thesaurus ReadThesaurus(std::istream& input)
{
    LineReader reader(input);
    std::string line;
    if (!reader.Next(line)) throw ThesaurusFormatError("leere Eingabe: die erste Zeile muss die Kodierung nennen");
    if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    const std::string encoding = CollapseBlanks(line);
    if (encoding == "ISO8859-1" || encoding == "ISO-8859-1") {
        reader.SetLatin1();
    } else if (encoding != "UTF-8") {
        if (!line.starts_with('#') && line.find(';') == std::string::npos) {
            reader.Fail("unbekannte Kodierung \"" + encoding +
                        "\" (erwartet UTF-8 oder ISO8859-1, oder den Textexport mit \"#\" oder \";\")");
        }
        auto thesaurus = ReadTextExport(reader, line);
        if (input.bad()) throw ThesaurusFormatError("Lesefehler");
        return thesaurus;
    }

    Thesaurus thesaurus;
    std::unordered_set<std::string> lines_seen;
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
        for (unsigned long i = 0; i < count; ++i) {
            if (!reader.Next(line)) {
                reader.FailAtEnd("es fehlt die " + std::to_string(i + 1) + ". von " + std::to_string(count) +
                                 " Bedeutungen zu \"" + headword + "\"");
            }
            if (line.find('|') == std::string::npos) reader.Fail("Bedeutungszeile ohne \"|\"");
            // Every line stands under the headword of each of its members, and
            // not always complete there: the lines are taken as the meanings.
            // A line seen before adds nothing.
            // The first field is a part-of-speech label or "-".
            if (lines_seen.insert(line).second) {
                auto fields = SplitFields(line, '|');
                fields.erase(fields.begin());
                TakeMeaning(fields, thesaurus);
            }
        }
    }
    if (input.bad()) throw ThesaurusFormatError("Lesefehler");
    return thesaurus;
}

}  // namespace wortfix

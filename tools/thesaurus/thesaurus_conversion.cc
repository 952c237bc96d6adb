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
constexpr std::string_view NarrowerPrefix = "Unterbegriffe: ";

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
    std::optional<std::string> shown;  // ShownItem, made by RankMembers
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

void TakeLabels(std::string_view labels, ParsedItem& item)
{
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
            item.labelled = true;
        }
        if (comma == std::string_view::npos) return;
        labels.remove_prefix(comma + 1);
    }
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
        TakeLabels(std::string_view(text.data() + open + 1, text.size() - open - 2), item);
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

// One meaning line of the source, the same set of members seen again (under
// the headword of each member, with generic terms in another order) merged;
// both lists best first once RankMembers has run.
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

    int MeaningCount(const std::string& text) const
    {
        const auto found = meaning_count.find(text);
        return found == meaning_count.end() ? 0 : found->second;
    }
};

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

void TakeMeaningLine(std::string_view line, Thesaurus& thesaurus)
{
    const auto fields = SplitFields(line);
    Synset synset;
    // The first field is a part-of-speech label or "-".
    for (std::size_t i = 1; i < fields.size(); ++i) {
        auto item = ParseItem(fields[i]);
        if (item.text.empty()) continue;
        auto& list = item.generic ? synset.generics : synset.members;
        const auto same = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.text == item.text; });
        if (same == list.end()) {
            list.push_back(std::move(item));
        } else {
            same->main_form = same->main_form || item.main_form;
            same->labelled = same->labelled && item.labelled;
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

// The order of the members of a meaning: the main form, one-word synonyms
// without a label (commoner first), phrases without a label (shorter first),
// then labelled words and labelled phrases in the same way; last the text.
struct MemberRank {
    int group;
    int commonness;
    std::size_t length;
    const std::string* text;

    bool operator<(const MemberRank& other) const
    {
        if (group != other.group) return group < other.group;
        if (commonness != other.commonness) return commonness > other.commonness;
        if (length != other.length) return length < other.length;
        return *text < *other.text;
    }
};

bool IsPhrase(const ParsedItem& item) { return item.text.find(' ') != std::string::npos; }

MemberRank RankOf(const ParsedItem& item, const Thesaurus& thesaurus)
{
    const bool phrase = IsPhrase(item);
    int group = 0;
    if (!item.main_form || item.labelled) group = (item.labelled ? 3 : 1) + (phrase ? 1 : 0);
    return {group, phrase ? 0 : thesaurus.MeaningCount(item.text), DisplayLength(item.text), &item.text};
}

// Puts the members and generic terms of every meaning in their order and
// makes their shown forms, once: both are the same for every term that shows
// them. Needs the meaning counts of the whole source.
void RankMembers(Thesaurus& thesaurus)
{
    const auto by_rank = [&](const ParsedItem& a, const ParsedItem& b) {
        return RankOf(a, thesaurus) < RankOf(b, thesaurus);
    };
    for (auto& synset : thesaurus.synsets) {
        for (auto* list : {&synset.members, &synset.generics}) {
            std::stable_sort(list->begin(), list->end(), by_rank);
            for (auto& item : *list) item.shown = ShownItem(item);
        }
    }
}

// Where one meaning of a term stands among its others: those in which the term
// is the main form, then those in which it is unlabelled, then its labelled
// uses; within each, the meaning whose one-word unlabelled synonyms are the
// commonest on average (their mean number of meanings, counted with one
// synonym of a single meaning more, so that one odd synonym does not decide),
// then the one with more members, then the members' sorted texts.
struct MeaningRank {
    int group;
    long commonness_sum;
    long commonness_count;
    std::size_t members;
    const std::string* key;

    bool operator<(const MeaningRank& other) const
    {
        if (group != other.group) return group < other.group;
        const long left = commonness_sum * other.commonness_count;
        const long right = other.commonness_sum * commonness_count;
        if (left != right) return left > right;
        if (members != other.members) return members > other.members;
        return *key < *other.key;
    }
};

struct TermMeaning {
    std::size_t synset;
    MeaningRank rank;
};

struct TermSources {
    std::vector<TermMeaning> meanings;
    std::vector<std::size_t> narrower_synsets;
};

std::optional<std::string> TermOf(const ParsedItem& item)
{
    if (IsPhrase(item)) return std::nullopt;
    auto term = TransliterateForCp437(item.text);
    if (!term || !IsIndexableTerm(*term) || term->find("...") != std::string::npos) return std::nullopt;
    return term;
}

std::unordered_map<std::string, TermSources> CollectTerms(const Thesaurus& thesaurus)
{
    std::unordered_map<std::string, TermSources> terms;
    for (std::size_t s = 0; s < thesaurus.synsets.size(); ++s) {
        const auto& synset = thesaurus.synsets[s];
        for (const auto& member : synset.members) {
            const auto term = TermOf(member);
            if (!term) continue;
            long sum = 1;
            long count = 1;
            for (const auto& other : synset.members) {
                if (&other == &member || other.labelled || IsPhrase(other)) continue;
                sum += thesaurus.MeaningCount(other.text);
                ++count;
            }
            const int group = member.labelled ? 2 : member.main_form ? 0 : 1;
            auto& meanings = terms[*term].meanings;
            if (std::none_of(meanings.begin(), meanings.end(), [&](const auto& m) { return m.synset == s; })) {
                meanings.push_back({s, {group, sum, count, synset.members.size(), &synset.key}});
            }
        }
    }
    // Narrower terms only for terms that are members of a meaning themselves.
    for (std::size_t s = 0; s < thesaurus.synsets.size(); ++s) {
        for (const auto& generic : thesaurus.synsets[s].generics) {
            const auto term = TermOf(generic);
            if (!term) continue;
            const auto found = terms.find(*term);
            if (found == terms.end()) continue;
            auto& narrower = found->second.narrower_synsets;
            if (std::find(narrower.begin(), narrower.end(), s) == narrower.end()) narrower.push_back(s);
        }
    }
    return terms;
}

TermSenses SensesOf(const std::string& term, TermSources& sources, const Thesaurus& thesaurus)
{
    std::sort(sources.meanings.begin(), sources.meanings.end(),
              [](const auto& a, const auto& b) { return a.rank < b.rank; });
    TermSenses senses;
    std::unordered_set<std::string> seen{term};
    for (const auto& meaning : sources.meanings) {
        std::vector<std::string> synonyms;
        for (const auto& item : thesaurus.synsets[meaning.synset].members) {
            const auto& shown = item.shown;
            if (shown && seen.insert(*shown).second) synonyms.push_back(*shown);
        }
        if (!synonyms.empty()) senses.meanings.push_back(std::move(synonyms));
    }
    if (!sources.meanings.empty()) {
        const auto& first = thesaurus.synsets[sources.meanings.front().synset];
        for (const auto& item : first.generics) {
            const auto& shown = item.shown;
            if (shown && *shown != term &&
                std::find(senses.generics.begin(), senses.generics.end(), *shown) == senses.generics.end()) {
                senses.generics.push_back(*shown);
            }
        }
    }
    // Each narrower meaning is named by its best member not shown yet; the
    // commoner first.
    std::vector<std::pair<MemberRank, std::string>> narrower;
    for (const auto s : sources.narrower_synsets) {
        for (const auto& item : thesaurus.synsets[s].members) {
            const auto& shown = item.shown;
            // A year or a number names no kind of anything.
            if (!shown || (shown->front() >= '0' && shown->front() <= '9')) continue;
            if (!seen.insert(*shown).second) continue;
            narrower.emplace_back(RankOf(item, thesaurus), *shown);
            break;
        }
    }
    std::sort(narrower.begin(), narrower.end(), [](const auto& a, const auto& b) {
        MemberRank left = a.first;
        MemberRank right = b.first;
        left.text = &a.second;
        right.text = &b.second;
        return left < right;
    });
    for (auto& [rank, text] : narrower) senses.narrower.push_back(std::move(text));
    return senses;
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

std::map<std::string, TermSenses> ReadThesaurusSenses(std::istream& input)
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
            if (lines_seen.insert(line).second) TakeMeaningLine(line, thesaurus);
        }
    }
    if (input.bad()) throw ThesaurusFormatError("Lesefehler");

    RankMembers(thesaurus);
    std::map<std::string, TermSenses> senses;
    for (auto& [term, sources] : CollectTerms(thesaurus)) senses.emplace(term, SensesOf(term, sources, thesaurus));
    return senses;
}

std::vector<ThesaurusEntry> ConvertThesaurus(std::istream& input)
{
    std::vector<ThesaurusEntry> result;
    for (const auto& [term, senses] : ReadThesaurusSenses(input)) {
        if (auto lines = LayOutExplanation(senses)) result.push_back({term, std::move(*lines)});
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
              "# Geändert: in Begriffe mit Synonymen, Unter- und Oberbegriffen umgewandelt, die\n"
              "# gebräuchliche Bedeutung zuerst, auf einzelne Wörter bis 19 Zeichen und drei\n"
              "# Zeilen zu 27 Zeichen gekürzt, Zusätze wie (ugs.) entfernt, Zeichen ohne\n"
              "# Codepage-437-Form umschrieben.\n";
    for (const auto& entry : entries) {
        output << entry.term << '\t' << entry.lines[0] << '\t' << entry.lines[1] << '\t' << entry.lines[2] << '\n';
    }
}

}  // namespace wortfix

#include "tools/wortfix-db/base_form_table.hh"

#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "base/codepage.hh"
#include "base/file_error.hh"
#include "base/visible_text.hh"
#include "records/database_files.hh"
#include "records/letter_rules.hh"
#include "tools/wortfix-db/spelling_dictionary.hh"
#include "tools/wortfix-db/strong_verbs.hh"

namespace wortfix {
namespace {

// The flags of the German dictionary that are not affixes but say where a
// form may stand: only inside a compound, or only with a further affix.
constexpr char OnlyInCompound = 'o', NeedsAffix = 'h', Circumfix = 'f';

// One affix rule, its texts in CP437: strip taken from the word's end (a
// suffix) or start (a prefix), add put there, when condition matches.
struct AffixRule {
    std::string strip;
    std::string add;
    std::string continuation;
    std::vector<std::string> condition;  // one set of bytes per position; a leading '^' negates
};

struct AffixClass {
    bool suffix = true;
    bool cross = false;
    std::vector<AffixRule> rules;
};

// The condition's positions: ".", a byte, or "[...]" / "[^...]".
std::optional<std::vector<std::string>> ConditionOf(std::string_view text)
{
    std::vector<std::string> positions;
    if (text == ".") return positions;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '[') {
            const std::size_t end = text.find(']', i);
            if (end == std::string_view::npos) return std::nullopt;
            positions.emplace_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (text[i] == '.') {
            positions.emplace_back("^");  // nothing excluded: any byte
            ++i;
        } else {
            positions.emplace_back(1, text[i++]);
        }
    }
    return positions;
}

bool PositionMatches(const std::string& set, char c)
{
    if (!set.empty() && set[0] == '^') return set.find(c, 1) == std::string::npos;
    return set.find(c) != std::string::npos;
}

bool ConditionMatches(const AffixRule& rule, std::string_view word, bool suffix)
{
    const std::size_t n = rule.condition.size();
    if (word.size() < n) return false;
    const std::size_t from = suffix ? word.size() - n : 0;
    for (std::size_t k = 0; k < n; ++k)
        if (!PositionMatches(rule.condition[k], word[from + k])) return false;
    return true;
}

std::optional<std::string> Applied(const AffixRule& rule, std::string_view word, bool suffix)
{
    if (!ConditionMatches(rule, word, suffix)) return std::nullopt;
    if (suffix) {
        if (!word.ends_with(rule.strip)) return std::nullopt;
        return std::string(word.substr(0, word.size() - rule.strip.size())) + rule.add;
    }
    if (!word.starts_with(rule.strip)) return std::nullopt;
    return rule.add + std::string(word.substr(rule.strip.size()));
}

std::map<char, AffixClass> ReadAffixes(const std::string& text)
{
    std::map<char, AffixClass> classes;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind, flag, first, second, third;
        fields >> kind >> flag >> first >> second >> third;
        if ((kind != "SFX" && kind != "PFX") || flag.size() != 1) continue;
        AffixClass& affix = classes[flag[0]];
        affix.suffix = kind == "SFX";
        if (third.empty()) {  // the class's head: cross product, count
            affix.cross = first == "Y";
            continue;
        }
        std::string add = second, continuation;
        if (const std::size_t slash = add.find('/'); slash != std::string::npos) {
            continuation = add.substr(slash + 1);
            add.resize(slash);
        }
        const auto strip = Utf8ToCp437(first == "0" ? "" : first);
        const auto added = Utf8ToCp437(add == "0" ? "" : add);
        auto condition_text = Utf8ToCp437(third);
        if (!strip || !added || !condition_text) continue;
        auto condition = ConditionOf(*condition_text);
        if (!condition) continue;
        affix.rules.push_back({*strip, *added, continuation, std::move(*condition)});
    }
    return classes;
}

bool Has(std::string_view flags, char flag) { return flags.find(flag) != std::string_view::npos; }

// The forms of word with flags: itself, each suffix (and a suffix the
// suffix allows), each prefix, and the prefixes over the suffixes where
// both allow it. A circumfix part stands only with its other part.
std::vector<std::string> FormsOf(const std::string& word, std::string_view flags,
                                 const std::map<char, AffixClass>& classes)
{
    std::vector<std::string> forms;
    if (!Has(flags, NeedsAffix) && !Has(flags, OnlyInCompound)) forms.push_back(word);
    struct Suffixed {
        std::string form;
        bool cross;
        bool circumfix;
    };
    std::vector<Suffixed> suffixed;
    for (const char flag : flags) {
        const auto found = classes.find(flag);
        if (found == classes.end() || !found->second.suffix) continue;
        for (const AffixRule& rule : found->second.rules) {
            if (Has(rule.continuation, OnlyInCompound)) continue;
            auto form = Applied(rule, word, true);
            if (!form) continue;
            const bool circumfix = Has(rule.continuation, Circumfix);
            suffixed.push_back({*form, found->second.cross, circumfix});
            for (const char next : rule.continuation) {
                const auto twofold = classes.find(next);
                if (next == flag || twofold == classes.end() || !twofold->second.suffix) continue;
                for (const AffixRule& outer : twofold->second.rules)
                    if (!Has(outer.continuation, OnlyInCompound))
                        if (auto again = Applied(outer, *form, true)) suffixed.push_back({*again, false, circumfix});
            }
        }
    }
    for (const Suffixed& s : suffixed)
        if (!s.circumfix) forms.push_back(s.form);
    for (const char flag : flags) {
        const auto found = classes.find(flag);
        if (found == classes.end() || found->second.suffix) continue;
        for (const AffixRule& rule : found->second.rules) {
            if (Has(rule.continuation, OnlyInCompound)) continue;
            const bool circumfix = Has(rule.continuation, Circumfix);
            if (!circumfix)
                if (auto form = Applied(rule, word, false)) forms.push_back(std::move(*form));
            if (!found->second.cross || !ConditionMatches(rule, word, false)) continue;
            for (const Suffixed& s : suffixed)
                if (s.cross && s.circumfix == circumfix)
                    if (auto form = Applied(rule, s.form, false)) forms.push_back(std::move(*form));
        }
    }
    return forms;
}

// Where a form has several base forms, the order of the dictionary's
// answer decides which the lookup shows first, and the dictionary knows it
// for each spelling it accepts: it is asked for those forms alone.
void AppendDictionaryOrder(const std::filesystem::path& base, std::vector<BaseFormPair>& pairs)
{
    std::map<std::string, std::vector<const BaseFormPair*>> by_upper;
    for (const BaseFormPair& pair : pairs) by_upper[UpperCase(pair.form)].push_back(&pair);
    std::vector<std::string> spellings;
    for (const auto& [upper, group] : by_upper) {
        bool several = false;
        for (const BaseFormPair* pair : group) several = several || pair->stem != group.front()->stem;
        if (!several) continue;
        for (const BaseFormPair* pair : group) {
            spellings.push_back(pair->form);
            spellings.push_back(upper);
            spellings.push_back(UpperCase(pair->form.substr(0, 1)) + pair->form.substr(1));
        }
    }
    if (spellings.empty()) return;
    const auto dictionary = SpellingDictionary::Open(base).dictionary;
    if (!dictionary) return;
    std::sort(spellings.begin(), spellings.end());
    spellings.erase(std::unique(spellings.begin(), spellings.end()), spellings.end());
    for (const std::string& spelling : spellings) {
        const std::vector<std::string> stems = dictionary->Stems(Cp437ToUtf8(spelling));
        if (stems.empty()) pairs.push_back({spelling, "", true});
        for (const std::string& stem : stems) pairs.push_back({spelling, stem, true});
    }
}

}  // namespace

std::vector<BaseFormPair> ExpandedBaseForms(const std::filesystem::path& base,
                                            const std::function<bool(std::string_view)>& wanted,
                                            std::string& problem)
{
    std::vector<BaseFormPair> pairs;
    const auto words = ReadDictionaryFile(base.string() + ".dic", problem);
    if (!words) return pairs;
    const auto affixes = ReadDictionaryFile(base.string() + ".aff", problem);
    if (!affixes) return pairs;
    const std::map<char, AffixClass> classes = ReadAffixes(*affixes);

    std::istringstream lines(*words);
    std::string line;
    std::getline(lines, line);  // the count of words
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '\t' || line[0] == '#') continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t slash = line.find('/');
        const std::string word = line.substr(0, slash);
        const std::string flags = slash == std::string::npos ? "" : line.substr(slash + 1);
        const auto cp437 = Utf8ToCp437(word);
        if (!cp437 || cp437->empty()) continue;
        const std::string upper = UpperCase(*cp437);
        bool leads_to_term = wanted(upper);
        for (const std::string& infinitive : StrongVerbInfinitives(upper))
            leads_to_term = leads_to_term || wanted(infinitive);
        if (!leads_to_term) continue;
        for (std::string& form : FormsOf(*cp437, flags, classes)) pairs.push_back({std::move(form), word});
    }
    AppendDictionaryOrder(base, pairs);
    return pairs;
}

void WriteTermIndexWithBaseForms(const std::filesystem::path& directory, std::ostream& complaints)
{
    WriteTermIndex(directory, [&](const std::function<bool(std::string_view)>& is_term) {
        std::string problem;
        auto pairs = ExpandedBaseForms(SpellingDictionaryBase(), is_term, problem);
        if (!problem.empty()) complaints << "wortfix-db: " << VisibleText(problem) << "\n";
        return pairs;
    });
}

void RefreshTermIndex(const std::filesystem::path& directory, std::ostream& complaints)
{
    try {
        WriteTermIndexWithBaseForms(directory, complaints);
    } catch (const FileError& error) {
        std::error_code ignored;
        std::filesystem::remove(directory / TermIndexFileName, ignored);
        complaints << error.Report("wortfix-db") << "\n"
                   << "wortfix-db: das Begriffsverzeichnis " << TermIndexFileName
                   << " fehlt nun; lookup liest die Datenbanken selbst, langsamer\n";
    }
}

}  // namespace wortfix

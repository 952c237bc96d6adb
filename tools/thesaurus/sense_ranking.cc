#include "tools/thesaurus/sense_ranking.hh"

#include <algorithm>
#include <compare>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/codepage.hh"
#include "records/entry_record.hh"
#include "records/sense_term.hh"
#include "tools/thesaurus/generic_naming.hh"
#include "tools/thesaurus/sense_mark.hh"
#include "tools/thesaurus/transliteration.hh"

namespace wortfix {
namespace {

// The order of the members of a meaning: unlabelled before labelled; within
// each the words of the frequency list, commoner first, then the main form,
// then the compounds of listed words and then the phrases of them, each by
// its rarest part, then the rest; ties: words before phrases, words of more
// meanings first (the source's own measure of how common a word is), the
// shorter first; last the text.
struct MemberRank {
    int labelled;
    Commonness commonness;
    int not_main_form;
    int phrase;
    int meanings;
    std::size_t length;
    const std::string* text;

    // The order by labels and the frequency list alone.
    std::weak_ordering LabelsAndListFirst(const MemberRank& other) const
    {
        if (labelled != other.labelled) return labelled <=> other.labelled;
        const bool listed = commonness.class_of == Commonness::Listed;
        const bool other_listed = other.commonness.class_of == Commonness::Listed;
        if (listed != other_listed) return listed ? std::weak_ordering::less : std::weak_ordering::greater;
        if (listed) return commonness.rank <=> other.commonness.rank;
        return std::weak_ordering::equivalent;
    }

    // Then by the main form and the parts of what is not in the list.
    std::weak_ordering CommonerFirst(const MemberRank& other) const
    {
        if (const auto order = LabelsAndListFirst(other); order != 0) return order;
        if (not_main_form != other.not_main_form) return not_main_form <=> other.not_main_form;
        return commonness <=> other.commonness;
    }

    bool operator<(const MemberRank& other) const
    {
        if (const auto order = CommonerFirst(other); order != 0) return order < 0;
        if (phrase != other.phrase) return phrase < other.phrase;
        if (meanings != other.meanings) return meanings > other.meanings;
        if (length != other.length) return length < other.length;
        return *text < *other.text;
    }
};

MemberRank RankOf(const ParsedItem& item, const Thesaurus& thesaurus, const WordFrequencies& frequencies)
{
    const bool phrase = IsPhrase(item);
    return {item.labelled() ? 1 : 0,
            frequencies.CommonnessOf(item.text),
            item.main_form ? 0 : 1,
            phrase ? 1 : 0,
            phrase ? 0 : thesaurus.MeaningCount(item.text),
            DisplayLength(item.text),
            &item.text};
}

// Puts the members and generic terms of every meaning in their order, once:
// it is the same for every word that shows them.
void RankMembers(Thesaurus& thesaurus, const WordFrequencies& frequencies)
{
    const auto by_rank = [&](const ParsedItem& a, const ParsedItem& b) {
        return RankOf(a, thesaurus, frequencies) < RankOf(b, thesaurus, frequencies);
    };
    for (auto& synset : thesaurus.synsets) {
        for (auto* list : {&synset.members, &synset.generics}) std::stable_sort(list->begin(), list->end(), by_rank);
    }
}

// Where one meaning of a word stands among its others by the source's
// signals: those in which the word is the main form, then those in which it is
// unlabelled, then its labelled uses; within each, the meaning whose one-word
// unlabelled synonyms are the commonest on average (their mean number of
// meanings, counted with one synonym of a single meaning more, so that one odd
// synonym does not decide), then the one with more members, then the members'
// sorted texts.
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
    // The editorial file chose the bare line: its record stands first even
    // with nothing to show, so that the word's other meanings read as such.
    bool bare_line_chosen = false;
};

bool IsBareLine(const Synset& synset, const std::string& word)
{
    return std::all_of(synset.members.begin(), synset.members.end(),
                       [&](const ParsedItem& item) { return item.shown_text && *item.shown_text == word; });
}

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
                if (&other == &member || other.labelled() || IsPhrase(other)) continue;
                sum += thesaurus.MeaningCount(other.text);
                ++count;
            }
            const int group = member.labelled() ? 2 : member.main_form ? 0 : 1;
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

bool NamesMember(const ParsedItem& item, const std::string& name)
{
    return item.text == name || (item.shown_text && *item.shown_text == name);
}

// Moves the meaning that the editorial file names to the front; a problem when
// not exactly one meaning holds all its members.
void ApplyChoice(const SenseChoice& choice, TermSources& sources, const Thesaurus& thesaurus,
                 std::vector<std::string>& problems)
{
    auto& meanings = sources.meanings;
    std::vector<std::size_t> matching;
    for (std::size_t m = 0; m < meanings.size(); ++m) {
        const auto& synset = thesaurus.synsets[meanings[m].synset];
        if (choice.members.empty()) {
            if (IsBareLine(synset, choice.word)) matching.push_back(m);
            continue;
        }
        const auto& members = synset.members;
        const bool all = std::all_of(choice.members.begin(), choice.members.end(), [&](const std::string& name) {
            return std::any_of(members.begin(), members.end(), [&](const auto& item) { return NamesMember(item, name); });
        });
        if (all) matching.push_back(m);
    }
    std::string named;
    for (const auto& member : choice.members) named += (named.empty() ? "" : ", ") + member;
    const std::string where = "Zeile " + std::to_string(choice.line) + ": \"" + choice.word + "\"" +
                              (named.empty() ? std::string(" allein: ") : " mit " + named + ": ");
    if (matching.empty() && choice.members.empty()) {
        problems.push_back(where + "keine Bedeutungszeile enthält das Wort ohne ein weiteres Mitglied");
    } else if (matching.empty()) {
        problems.push_back(where + "keine Bedeutung des Worts enthält alle genannten Mitglieder");
    } else if (matching.size() > 1) {
        problems.push_back(where + std::to_string(matching.size()) +
                           " Bedeutungen enthalten alle genannten Mitglieder; bitte eines mehr nennen");
    } else {
        sources.bare_line_chosen = choice.members.empty();
        std::rotate(meanings.begin(), meanings.begin() + static_cast<std::ptrdiff_t>(matching.front()),
                    meanings.begin() + static_cast<std::ptrdiff_t>(matching.front()) + 1);
    }
}

// The meaning of word under which a line of which word is the generic term
// falls: the one that holds most of the line's other generic terms
// ("Parkbank" under "Bank, Sitzbank", not under "Bank, Geldhaus"), the
// earlier of equals; nothing when none holds any.
std::optional<std::size_t> MeaningOfNarrower(const Thesaurus& thesaurus, const std::string& word,
                                             std::size_t narrower_synset, const std::vector<TermMeaning>& meanings)
{
    std::optional<std::size_t> best;
    std::size_t best_shared = 0;
    for (std::size_t m = 0; m < meanings.size(); ++m) {
        const auto& members = thesaurus.synsets[meanings[m].synset].members;
        std::size_t shared = 0;
        for (const auto& generic : thesaurus.synsets[narrower_synset].generics) {
            if (generic.shown_text && *generic.shown_text == word) continue;
            if (std::any_of(members.begin(), members.end(), [&](const auto& item) { return item.text == generic.text; }))
                ++shared;
        }
        if (shared > best_shared) {
            best = m;
            best_shared = shared;
        }
    }
    return best;
}

// The meaning of word that takes a line of which word is the generic term: by
// its other generic terms, else the one that holds most of its members, at
// least half of them, as members or generic terms, the earlier of equals;
// nothing when none does.
std::optional<std::size_t> MeaningTakingNarrower(const Thesaurus& thesaurus, const std::string& word,
                                                 std::size_t narrower_synset, const std::vector<TermMeaning>& meanings)
{
    if (const auto by_generics = MeaningOfNarrower(thesaurus, word, narrower_synset, meanings)) return by_generics;
    std::optional<std::size_t> best;
    std::size_t best_shared = 0;
    for (std::size_t m = 0; m < meanings.size(); ++m) {
        const auto& meaning = thesaurus.synsets[meanings[m].synset];
        const auto holds = [&](const ParsedItem& member) {
            const auto same = [&](const ParsedItem& item) { return item.text == member.text; };
            return std::any_of(meaning.members.begin(), meaning.members.end(), same) ||
                   std::any_of(meaning.generics.begin(), meaning.generics.end(), same);
        };
        std::size_t shared = 0;
        std::size_t others = 0;
        for (const auto& member : thesaurus.synsets[narrower_synset].members) {
            if (member.shown_text && *member.shown_text == word) continue;
            ++others;
            if (holds(member)) ++shared;
        }
        // One shared member of several may be a word of two meanings
        // ("Zwiebelfisch", the fish and the misprint).
        if (2 * shared < others) continue;
        if (shared > best_shared) {
            best = m;
            best_shared = shared;
        }
    }
    return best;
}

class WordRecords {
public:
    WordRecords(const Thesaurus& thesaurus, const WordFrequencies& frequencies)
        : thesaurus_(thesaurus), frequencies_(frequencies), generic_naming_(thesaurus)
    {
        for (const auto& synset : thesaurus.synsets) {
            for (const auto& generic : synset.generics) generic_texts_.insert(generic.text);
        }
    }

    std::vector<SenseRecord> Make(const std::string& word, const TermSources& sources) const
    {
        // A line no meaning takes goes to the word's bare line, else to its
        // only meaning, else to a record of its own after all meanings.
        const auto& meanings = sources.meanings;
        const auto bare = std::find_if(meanings.begin(), meanings.end(), [&](const TermMeaning& m) {
            return IsBareLine(thesaurus_.synsets[m.synset], word);
        });
        std::vector<std::vector<std::size_t>> narrower(meanings.size());
        std::vector<std::size_t> untaken;
        for (const auto s : sources.narrower_synsets) {
            if (const auto m = MeaningTakingNarrower(thesaurus_, word, s, meanings)) {
                narrower[*m].push_back(s);
            } else if (bare != meanings.end()) {
                narrower[static_cast<std::size_t>(bare - meanings.begin())].push_back(s);
            } else if (meanings.size() == 1) {
                narrower.front().push_back(s);
            } else {
                untaken.push_back(s);
            }
        }
        // What a record of the word shows once: its own members, in any of
        // its meanings.
        std::unordered_set<std::string> members{word};
        for (const auto& meaning : sources.meanings) {
            for (const auto& item : thesaurus_.synsets[meaning.synset].members) {
                if (item.shown_text) members.insert(*item.shown_text);
            }
        }
        std::vector<SenseRecord> records;
        std::vector<const Synset*> synsets;
        for (std::size_t m = 0; m < sources.meanings.size(); ++m) {
            const auto& synset = thesaurus_.synsets[sources.meanings[m].synset];
            SenseRecord record{word, MeaningOf(word, synset, members)};
            record.senses.narrower = NarrowerOf(word, narrower[m], members);
            record.senses.narrower_first = !record.senses.narrower.empty() && OnlySynonymSaysLittle(word, synset);
            const auto& senses = record.senses;
            const bool chosen_bare_line = m == 0 && sources.bare_line_chosen;
            if (senses.synonyms.empty() && senses.narrower.empty() && senses.generics.empty() && !chosen_bare_line)
                continue;
            records.push_back(std::move(record));
            synsets.push_back(&synset);
        }
        MarkFurtherRecords(word, synsets, records);
        if (!untaken.empty()) records.push_back({word, {{}, NarrowerOf(word, untaken, {}), {}}});
        return records;
    }

private:
    TermSenses MeaningOf(const std::string& word, const Synset& synset,
                         const std::unordered_set<std::string>& members) const
    {
        TermSenses senses;
        std::unordered_set<std::string> seen;
        for (const auto& item : synset.members) {
            // The word itself with a complement, "kommen (auf)", is the term.
            if (!item.shown || *item.shown_text == word || item.text == word) continue;
            if (seen.insert(*item.shown).second) senses.synonyms.push_back(*item.shown);
        }
        senses.generics = generic_naming_.NamesOf(synset, members);
        return senses;
    }

    bool OnlySynonymSaysLittle(const std::string& word, const Synset& synset) const
    {
        const ParsedItem* only = nullptr;
        for (const auto& item : synset.members) {
            if (!item.shown || *item.shown_text == word || item.text == word) continue;
            if (only != nullptr) return false;
            only = &item;
        }
        return only != nullptr && (only->labelled() || IsRare(*only));
    }

    // A word not in the frequency list, or a phrase with such a word outside
    // its parentheses.
    bool IsRare(const ParsedItem& item) const
    {
        std::string_view text = item.text;
        int depth = 0;
        std::string word;
        const auto listed = [&] { return word.empty() || frequencies_.RankOf(word).has_value(); };
        for (const char c : text) {
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (c == ' ' || c == '(' || c == ')') {
                if (!listed()) return true;
                word.clear();
            } else if (depth == 0) {
                word += c;
            }
        }
        return !listed();
    }

    // Each line of which the word is the generic term is named by its best
    // member not shown yet; kinds (compounds ending in the word: Großstadt
    // under Stadt) before the rest, among which are the names; within both
    // the words of the frequency list, commoner first, then those with
    // narrower terms of their own (Laubbaum under Baum), a category the source
    // itself makes, then the others by their parts (Kirchenjahr before
    // Dreikaiserjahr), then in the member order.
    std::vector<std::string> NarrowerOf(const std::string& word, const std::vector<std::size_t>& narrower_synsets,
                                        const std::unordered_set<std::string>& shown) const
    {
        std::unordered_set<std::string> seen = shown;
        const std::string ending = LowerCase(word);
        struct NarrowerRank {
            int group;
            int own_narrower;
            MemberRank rank;
        };
        std::vector<std::pair<NarrowerRank, std::string>> narrower;
        for (const auto s : narrower_synsets) {
            for (const auto& item : thesaurus_.synsets[s].members) {
                const auto& text = item.shown;
                // A year or a number names no kind of anything.
                if (!text || (text->front() >= '0' && text->front() <= '9')) continue;
                // The word itself, labelled, in a line that names it as its own generic term.
                if (*item.shown_text == word) continue;
                if (!seen.insert(*item.shown_text).second) continue;
                const std::string lower = LowerCase(item.text);
                const bool kind = lower.size() > ending.size() && lower.ends_with(ending) && !IsPhrase(item);
                const int group = kind ? 0 : 1;
                const int own_narrower = generic_texts_.contains(item.text) ? 0 : 1;
                narrower.push_back({{group, own_narrower, RankOf(item, thesaurus_, frequencies_)}, *text});
                break;
            }
        }
        std::sort(narrower.begin(), narrower.end(), [](const auto& a, const auto& b) {
            if (a.first.group != b.first.group) return a.first.group < b.first.group;
            if (const auto order = a.first.rank.LabelsAndListFirst(b.first.rank); order != 0) return order < 0;
            if (a.first.own_narrower != b.first.own_narrower) return a.first.own_narrower < b.first.own_narrower;
            if (const auto order = a.first.rank.CommonerFirst(b.first.rank); order != 0) return order < 0;
            MemberRank left = a.first.rank;
            MemberRank right = b.first.rank;
            left.text = &a.second;
            right.text = &b.second;
            return left < right;
        });
        std::vector<std::string> result;
        for (auto& [rank, text] : narrower) result.push_back(std::move(text));
        return result;
    }

    const Thesaurus& thesaurus_;
    const WordFrequencies& frequencies_;
    GenericNaming generic_naming_;
    std::unordered_set<std::string> generic_texts_;
};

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
    if (length < 2 || length > TermWidth) return false;
    const auto first = DecodeUtf8(term);
    if (!first || !IsInitialLetter(first->character)) return false;
    const auto second = DecodeUtf8(term.substr(first->length));
    return second && IsInitialLetter(second->character);
}

RankedSenses RankSenses(Thesaurus& thesaurus, const WordFrequencies& frequencies, const SenseOrder& order)
{
    RankMembers(thesaurus, frequencies);
    RankedSenses result;
    auto terms = CollectTerms(thesaurus);
    for (auto& [word, sources] : terms) {
        const std::string& term = word;
        auto& meanings = sources.meanings;
        std::sort(meanings.begin(), meanings.end(), [](const auto& a, const auto& b) { return a.rank < b.rank; });
        // A line of the word alone, when the source files narrower terms under
        // the word that fall under none of its other meanings, is its general
        // sense ("trinken" over "nippen, schlürfen"): first, with those terms.
        if (std::all_of(sources.narrower_synsets.begin(), sources.narrower_synsets.end(), [&](std::size_t s) {
                return MeaningTakingNarrower(thesaurus, term, s, meanings).has_value();
            }))
            continue;
        const auto bare = std::find_if(meanings.begin(), meanings.end(), [&](const TermMeaning& m) {
            return IsBareLine(thesaurus.synsets[m.synset], term);
        });
        if (bare != meanings.end()) std::rotate(meanings.begin(), bare, bare + 1);
    }
    for (const auto& choice : order.choices) {
        const auto found = terms.find(choice.word);
        if (found == terms.end()) {
            result.problems.push_back("Zeile " + std::to_string(choice.line) + ": \"" + choice.word +
                                      "\" ist kein Begriff der Daten");
            continue;
        }
        ApplyChoice(choice, found->second, thesaurus, result.problems);
    }
    const WordRecords records(thesaurus, frequencies);
    for (const auto& [term, sources] : terms) {
        auto made = records.Make(term, sources);
        if (!made.empty()) result.words.emplace(term, std::move(made));
    }
    return result;
}

}  // namespace wortfix

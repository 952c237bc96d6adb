#include "tools/thesaurus/sense_ranking.hh"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/codepage.hh"
#include "records/entry_record.hh"
#include "tools/thesaurus/transliteration.hh"

namespace wortfix {
namespace {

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

MemberRank RankOf(const ParsedItem& item, const Thesaurus& thesaurus)
{
    const bool phrase = IsPhrase(item);
    int group = 0;
    if (!item.main_form || item.labelled) group = (item.labelled ? 3 : 1) + (phrase ? 1 : 0);
    return {group, phrase ? 0 : thesaurus.MeaningCount(item.text), DisplayLength(item.text), &item.text};
}

// Puts the members and generic terms of every meaning in their order, once:
// it is the same for every term that shows them. Needs the meaning counts of
// the whole source.
void RankMembers(Thesaurus& thesaurus)
{
    const auto by_rank = [&](const ParsedItem& a, const ParsedItem& b) {
        return RankOf(a, thesaurus) < RankOf(b, thesaurus);
    };
    for (auto& synset : thesaurus.synsets) {
        for (auto* list : {&synset.members, &synset.generics}) std::stable_sort(list->begin(), list->end(), by_rank);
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

std::map<std::string, TermSenses> RankSenses(Thesaurus& thesaurus)
{
    RankMembers(thesaurus);
    std::map<std::string, TermSenses> senses;
    for (auto& [term, sources] : CollectTerms(thesaurus)) senses.emplace(term, SensesOf(term, sources, thesaurus));
    return senses;
}

}  // namespace wortfix

#include "tools/wortfix-db/forgiving_lookup.hh"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "base/codepage.hh"
#include "records/letter_rules.hh"
#include "tools/wortfix-db/german_order.hh"
#include "tools/wortfix-db/strong_verbs.hh"

namespace wortfix {
namespace {

// CP437 codes.
constexpr unsigned char SmallA = 132, SmallO = 148, SmallU = 129, CapitalA = 142, CapitalO = 153, CapitalU = 154,
                        SharpS = 225;

bool IsCapital(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || code == CapitalA || code == CapitalO || code == CapitalU;
}

// The letter a pair stands for on a keyboard without umlauts and ß: ae, Ae
// and AE for ä or Ä, and so on; ss and SS for ß. Zero for any other pair.
unsigned char UmlautOf(char first, char second)
{
    const bool small = second >= 'a' && second <= 'z';
    const char a = static_cast<char>(first | 0x20), b = static_cast<char>(second | 0x20);
    if (b == 'e') {
        if (a == 'a') return first == 'a' ? SmallA : CapitalA;
        if (a == 'o') return first == 'o' ? SmallO : CapitalO;
        if (a == 'u') return first == 'u' ? SmallU : CapitalU;
    }
    if (a == 's' && b == 's' && (first == 's') == small) return SharpS;
    return 0;
}

// The word and its other spellings with umlauts and ß for the pairs that may
// stand for them (Haeuser: Häuser; Strasse: Straße), the word first. At most
// the first five pairs are varied.
std::vector<std::string> Respellings(std::string_view word)
{
    std::vector<std::size_t> pairs;
    for (std::size_t i = 0; i + 1 < word.size() && pairs.size() < 5; ++i)
        if (UmlautOf(word[i], word[i + 1]) != 0) {
            pairs.push_back(i);
            ++i;
        }
    std::vector<std::string> spellings;
    for (unsigned chosen = 0; chosen < (1u << pairs.size()); ++chosen) {
        std::string spelling;
        std::size_t from = 0;
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            if ((chosen & (1u << k)) == 0) continue;
            spelling.append(word.substr(from, pairs[k] - from));
            spelling += static_cast<char>(UmlautOf(word[pairs[k]], word[pairs[k] + 1]));
            from = pairs[k] + 2;
        }
        spelling.append(word.substr(from));
        spellings.push_back(std::move(spelling));
    }
    return spellings;
}

// The last ä, ö, ü (of äu as well) as a, o, u: the singular of Mütter, the
// positive of größer. Empty when there is none.
std::string WithoutLastUmlaut(std::string_view upper)
{
    for (std::size_t i = upper.size(); i-- > 0;) {
        const auto code = static_cast<unsigned char>(upper[i]);
        const char plain = code == CapitalA ? 'A' : code == CapitalO ? 'O' : code == CapitalU ? 'U' : '\0';
        if (plain == '\0') continue;
        std::string singular(upper);
        singular[i] = plain;
        return singular;
    }
    return {};
}

// Endings of declension, comparison and conjugation; the empty one for a
// plural by umlaut alone (Mütter).
constexpr std::string_view Endings[] = {
    "",     "E",    "N",    "S",     "T",     "EN",    "ER",    "ES",    "EM",    "NS",   "ST",   "ET",
    "TE",   "ERN",  "ENS",  "NEN",   "EST",   "TEN",   "TET",   "STE",   "ERE",   "TEST", "STEN", "STER",
    "STES", "STEM", "ESTE", "EREN",  "ERER",  "ERES",  "EREM",  "ESTEN", "ESTER", "ESTES", "ESTEM"};

// The base forms a word may have by its endings: the stem, the stem with
// the infinitive's -en or -n, and the stem without its umlaut; a participle
// with ge- (gespielt) to its infinitive. The cost of each is the number of
// characters taken away, added or changed.
void AppendStemsByEndings(std::vector<BaseFormCandidate>& candidates, const std::string& upper)
{
    const auto add_stem = [&](const std::string& stem, int cost) {
        if (stem.size() < 2) return;
        const std::string plain = WithoutLastUmlaut(stem);
        for (const auto& [form, changed] : {std::pair{stem, 0}, std::pair{plain, 1}}) {
            if (form.empty()) continue;
            candidates.push_back({form, cost + changed});
            candidates.push_back({form + "EN", cost + changed + 2});
            candidates.push_back({form + "N", cost + changed + 1});
        }
    };
    for (const std::string_view ending : Endings) {
        if (upper.size() < ending.size() + 2 || !upper.ends_with(ending)) continue;
        const std::string stem = upper.substr(0, upper.size() - ending.size());
        const int cost = static_cast<int>(ending.size());
        add_stem(stem, cost);
        if (stem.starts_with("GE") && stem.size() > 4) add_stem(stem.substr(2), cost + 2);
    }
}

}  // namespace

int BoundedEditDistance(std::string_view a, std::string_view b, int limit)
{
    const int m = static_cast<int>(a.size()), n = static_cast<int>(b.size());
    if (std::abs(m - n) > limit) return limit + 1;
    // Three rows of the table: the one before the last, the last and this.
    thread_local std::vector<int> rows;
    rows.assign(3 * static_cast<std::size_t>(n + 1), 0);
    int* before = rows.data();
    int* last = before + n + 1;
    int* row = last + n + 1;
    for (int j = 0; j <= n; ++j) last[j] = j;
    for (int i = 1; i <= m; ++i) {
        row[0] = i;
        int smallest = i;
        for (int j = 1; j <= n; ++j) {
            const int cost = a[static_cast<std::size_t>(i - 1)] == b[static_cast<std::size_t>(j - 1)] ? 0 : 1;
            int value = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
            if (i > 1 && j > 1 && a[static_cast<std::size_t>(i - 1)] == b[static_cast<std::size_t>(j - 2)] &&
                a[static_cast<std::size_t>(i - 2)] == b[static_cast<std::size_t>(j - 1)])
                value = std::min(value, before[j - 2] + 1);
            row[j] = value;
            smallest = std::min(smallest, value);
        }
        // A swap reaches back two rows at the cost of one: the row before
        // must be past the limit less one as well.
        if (smallest > limit && *std::min_element(last, last + n + 1) >= limit) return limit + 1;
        int* const reused = before;
        before = last;
        last = row;
        row = reused;
    }
    return std::min(last[n], limit + 1);
}

ForgivingLookup::ForgivingLookup(const TermSource& terms, DictionarySource dictionary)
    : terms_(terms), dictionary_(std::move(dictionary))
{
}

std::vector<BaseFormCandidate> ForgivingLookup::BaseFormCandidates(std::string_view written) const
{
    // The dictionary's stems and the strong verbs' infinitives are analyses
    // of the word and cost nothing.
    const WordStems* dictionary = dictionary_ ? dictionary_() : nullptr;
    std::vector<BaseFormCandidate> candidates;
    const std::string upper = UpperCase(written);
    if (dictionary != nullptr) {
        for (const std::string& stem : dictionary->Stems(Cp437ToUtf8(written))) {
            const auto cp437 = Utf8ToCp437(stem);
            if (!cp437) continue;
            const std::string stem_upper = UpperCase(*cp437);
            candidates.push_back({stem_upper, 0});
            // liefen: lief, a past the table leads on to laufen.
            for (std::string& infinitive : StrongVerbInfinitives(stem_upper))
                candidates.push_back({std::move(infinitive), 0});
        }
    }
    for (std::string& infinitive : StrongVerbInfinitives(upper)) candidates.push_back({std::move(infinitive), 0});
    AppendStemsByEndings(candidates, upper);
    return candidates;
}

ForgivingMatch ForgivingLookup::Find(std::string_view word) const
{
    ForgivingMatch match;
    const std::string key = UpperCase(word);
    if (const DictionaryTerm* term = terms_.Find(key)) {
        match.terms.push_back(term);
        return match;
    }
    match.terms = terms_.WithSpelling(FoldedSpelling(key));
    if (!match.terms.empty()) {
        match.kind = MatchKind::Spelling;
        return match;
    }

    // Of the candidates that are terms only the likeliest are kept: a
    // capitalised word is a noun, most likely, and so are its base forms
    // (Übungen: Übung, not üben); then the fewest characters changed
    // (Gärten: Garten, not Garn).
    match.kind = MatchKind::BaseForm;
    const bool noun = !word.empty() && IsCapital(word[0]) && !(word.size() > 1 && IsCapital(word[1]));
    std::pair<int, int> best{2, 0};
    for (const std::string& spelling : Respellings(word)) {
        for (const BaseFormCandidate& candidate : BaseFormCandidates(spelling)) {
            const DictionaryTerm* term = terms_.Find(candidate.key);
            if (term == nullptr || term->key == key) continue;
            const std::pair<int, int> score{noun && !IsCapital(term->shown[0]) ? 1 : 0, candidate.cost};
            if (score > best) continue;
            if (score < best) {
                best = score;
                match.terms.clear();
            }
            if (std::find(match.terms.begin(), match.terms.end(), term) == match.terms.end())
                match.terms.push_back(term);
        }
        // A word that is a form in its own spelling takes no base forms of
        // its respellings.
        if (!match.terms.empty()) {
            match.respelled = spelling != word;
            break;
        }
    }
    return match;
}

ForgivingMatch ForgivingLookup::Suggest(std::string_view word) const
{
    const std::string folded = FoldedSpelling(word);
    struct Near {
        std::tuple<int, int, int> rank;  // distance, shared start (negative), length difference
        std::size_t handle;
        std::string shown;
    };
    std::vector<Near> near;
    const int length = static_cast<int>(folded.size());
    terms_.ForEachCandidate(folded, MaximumSuggestionDistance, [&](std::string_view other, std::string_view shown,
                                                                   std::size_t handle) {
        const int difference = std::abs(static_cast<int>(other.size()) - length);
        if (difference > MaximumSuggestionDistance) return;
        const int distance = BoundedEditDistance(folded, other, MaximumSuggestionDistance);
        if (distance > MaximumSuggestionDistance) return;
        const auto shared = std::mismatch(folded.begin(), folded.end(), other.begin(), other.end());
        near.push_back(
            {{distance, -static_cast<int>(shared.first - folded.begin()), difference}, handle, std::string(shown)});
    });
    std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.rank < b.rank; });
    // Among equals the German order of their texts decides; only the
    // nearest need their entries, and a term none of whose entries is there
    // any more is passed over.
    ForgivingMatch match;
    match.kind = MatchKind::Suggestion;
    for (auto tier = near.begin(); tier != near.end() && match.terms.size() < MaximumSuggestions;) {
        const auto end = std::find_if(tier, near.end(), [&](const Near& n) { return n.rank != tier->rank; });
        std::sort(tier, end, [](const Near& a, const Near& b) { return GermanLess(a.shown, b.shown); });
        for (auto n = tier; n != end && match.terms.size() < MaximumSuggestions; ++n)
            if (const DictionaryTerm* term = terms_.Term(n->handle)) match.terms.push_back(term);
        tier = end;
    }
    return match;
}

}  // namespace wortfix

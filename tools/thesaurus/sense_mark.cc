#include "tools/thesaurus/sense_mark.hh"

#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "records/entry_record.hh"
#include "records/sense_term.hh"
#include "tools/thesaurus/explanation_layout.hh"
#include "tools/thesaurus/transliteration.hh"

namespace wortfix {
namespace {


// Whether line shows item whole: as an item or as a word of one.
bool LineShows(const std::string& line, const std::string& item)
{
    for (auto at = line.find(item); at != std::string::npos; at = line.find(item, at + 1)) {
        const auto end = at + item.size();
        const bool starts = at == 0 || line[at - 1] == ' ';
        const bool ends = end == line.size() || line[end] == ',' || line[end] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

bool IsMarkable(const ParsedItem& item, const std::string& word)
{
    if (!item.shown_text || *item.shown_text == word) return false;
    const auto& mark = *item.shown_text;
    if (mark.find_first_of("() ") != std::string::npos) return false;
    return DisplayLength(word) + 3 + DisplayLength(mark) <= TermWidth;
}

}  // namespace

void MarkFurtherRecords(const std::string& word, const std::vector<const Synset*>& meanings,
                        std::vector<SenseRecord>& records)
{
    std::unordered_map<std::string, int> meanings_of;
    for (const auto* synset : meanings) {
        std::unordered_set<std::string> once;
        for (const auto& item : synset->members) {
            if (item.shown_text && once.insert(*item.shown_text).second) ++meanings_of[*item.shown_text];
        }
    }
    std::vector<std::optional<std::array<std::string, 3>>> lines;
    for (const auto& record : records) lines.push_back(LayOutExplanation(record.senses));

    std::unordered_set<std::string> used;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const std::string* best = nullptr;
        int best_tier = 0;
        for (const auto& item : meanings[r]->members) {
            if (!IsMarkable(item, word) || used.contains(*item.shown_text)) continue;
            const auto& mark = *item.shown_text;
            bool elsewhere = false;
            bool on_a_first_line = false;
            for (std::size_t o = 0; o < records.size(); ++o) {
                if (o == r || !lines[o]) continue;
                for (std::size_t l = 0; l < 3; ++l) {
                    if (!LineShows((*lines[o])[l], mark)) continue;
                    elsewhere = true;
                    if (l == 0) on_a_first_line = true;
                }
            }
            if (on_a_first_line) continue;
            const bool alone = meanings_of[mark] == 1;
            const int tier = (item.labelled() ? 3 : 0) + (!elsewhere && alone ? 0 : alone ? 1 : 2);
            if (best == nullptr || tier < best_tier) {
                best = &mark;
                best_tier = tier;
            }
        }
        if (best == nullptr) continue;
        used.insert(*best);
        records[r].term = TermWithMark(word, *best);
    }
}

}  // namespace wortfix

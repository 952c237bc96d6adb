#include "tools/thesaurus/thesaurus_conversion.hh"

#include <algorithm>
#include <optional>
#include <ostream>
#include <utility>

#include "base/codepage.hh"
#include "records/sense_term.hh"
#include "tools/thesaurus/explanation_layout.hh"
#include "tools/wortfix-db/german_order.hh"

namespace wortfix {
namespace {

// Every term written here has a CP437 form; the databases keep its order.
GermanKey OrderKeyOf(std::string_view term) { return GermanKeyOf(Utf8ToCp437(term).value_or(std::string(term))); }

}  // namespace

RankedSenses ReadThesaurusSenses(std::istream& input, const RankingSources& ranking)
{
    auto thesaurus = ReadThesaurus(input);
    auto ranked = RankSenses(thesaurus, ranking.frequencies, ranking.order);
    ranked.problems.insert(ranked.problems.begin(), ranking.order.problems.begin(), ranking.order.problems.end());
    return ranked;
}

Conversion ConvertThesaurus(std::istream& input, const RankingSources& ranking)
{
    auto ranked = ReadThesaurusSenses(input, ranking);
    // One key per word, not one per comparison; the records of a word keep
    // their order.
    std::vector<std::pair<GermanKey, ThesaurusEntry>> keyed;
    for (const auto& [word, records] : ranked.words) {
        const GermanKey key = OrderKeyOf(word);
        for (const auto& record : records) {
            const auto& senses = record.senses;
            const bool nothing = senses.synonyms.empty() && senses.narrower.empty() && senses.generics.empty();
            if (auto lines = LayOutExplanation(senses)) {
                keyed.push_back({key, {record.term, std::move(*lines)}});
            } else if (nothing) {
                // The bare line the editorial file chose: the word itself.
                keyed.push_back({key, {record.term, {}}});
            }
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Conversion result;
    result.entries.reserve(keyed.size());
    for (auto& [key, entry] : keyed) result.entries.push_back(std::move(entry));
    result.problems = std::move(ranked.problems);
    return result;
}

bool TermOrder(std::string_view left, std::string_view right)
{
    return OrderKeyOf(WordOfTerm(left)) < OrderKeyOf(WordOfTerm(right));
}

void WriteThesaurusTsv(std::ostream& output, const std::vector<ThesaurusEntry>& entries,
                       std::string_view source_name)
{
    output << "# WORTFIX-Stammbank: Begriff<TAB>Zeile 1<TAB>Zeile 2<TAB>Zeile 3, UTF-8.\n"
              "# Erzeugt von wortfix-thesaurus aus "
           << source_name
           << " (OpenThesaurus, openthesaurus.de,\n"
              "# Debian-Paket mythes-de). Lizenz: LGPL-2.1-or-later, siehe COPYING.thesaurus.\n"
              "# Geändert: je Bedeutung eines Worts ein Eintrag mit Synonymen, Unter- und\n"
              "# Oberbegriffen, die gebräuchliche Bedeutung zuerst (geordnet mit den\n"
              "# Worthäufigkeiten von OpenSubtitles, ODC-BY), auf einzelne Wörter bis 19\n"
              "# Zeichen und drei Zeilen zu 27 Zeichen gekürzt, Zeichen ohne\n"
              "# Codepage-437-Form umschrieben.\n";
    for (const auto& entry : entries) {
        output << entry.term << '\t' << entry.lines[0] << '\t' << entry.lines[1] << '\t' << entry.lines[2] << '\n';
    }
}

}  // namespace wortfix

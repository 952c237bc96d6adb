#include "tools/thesaurus/thesaurus_conversion.hh"

#include <algorithm>
#include <optional>
#include <ostream>
#include <utility>

#include "base/codepage.hh"
#include "tools/thesaurus/explanation_layout.hh"
#include "tools/wortfix-db/german_order.hh"

namespace wortfix {
namespace {

// Every term written here has a CP437 form; the databases keep its order.
GermanKey OrderKeyOf(std::string_view term) { return GermanKeyOf(Utf8ToCp437(term).value_or(std::string(term))); }

}  // namespace

std::map<std::string, TermSenses> ReadThesaurusSenses(std::istream& input)
{
    auto thesaurus = ReadThesaurus(input);
    return RankSenses(thesaurus);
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

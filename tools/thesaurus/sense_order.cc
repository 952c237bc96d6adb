#include "tools/thesaurus/sense_order.hh"

#include <istream>
#include <set>

#include "tools/thesaurus/thesaurus_reader.hh"

namespace wortfix {

SenseOrder ReadSenseOrder(std::istream& input)
{
    SenseOrder order;
    std::set<std::string> words;
    std::size_t number = 0;
    for (std::string line; std::getline(input, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        SenseChoice choice{number, {}, {}};
        std::size_t start = 0;
        for (bool first = true; start <= line.size(); first = false) {
            const auto tab = std::min(line.find('\t', start), line.size());
            auto field = CollapseBlanks(std::string_view(line).substr(start, tab - start));
            if (first) {
                choice.word = std::move(field);
            } else if (!field.empty()) {
                choice.members.push_back(std::move(field));
            }
            start = tab + 1;
        }
        const std::string where = "Zeile " + std::to_string(number) + ": ";
        if (choice.word.empty()) {
            order.problems.push_back(where + "erwartet \"Wort[<TAB>Mitglied...]\"");
        } else if (!words.insert(choice.word).second) {
            order.problems.push_back(where + "\"" + choice.word + "\" steht schon in einer früheren Zeile");
        } else {
            order.choices.push_back(std::move(choice));
        }
    }
    return order;
}

}  // namespace wortfix

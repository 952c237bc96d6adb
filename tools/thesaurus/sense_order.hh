// The editorial file that names the commonest meaning of a word: one line per
// word, "Wort<TAB>Mitglied[<TAB>Mitglied...]", UTF-8, "#" comment lines. The
// meaning of the word that holds all the named members comes first; a line of
// the word alone chooses its bare line, the one in which the word has no
// other member.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace wortfix {

struct SenseChoice {
    std::size_t line = 0;
    std::string word;
    // Empty: the word's bare line.
    std::vector<std::string> members;
};

struct SenseOrder {
    std::vector<SenseChoice> choices;
    // German lines naming the line of the file: a line without a word, a
    // word named twice.
    std::vector<std::string> problems;
};

SenseOrder ReadSenseOrder(std::istream& input);

}  // namespace wortfix

// Helpers for the converter's tests: the text of a fixture file, and the
// converter's steps run over a thesaurus given as text.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/thesaurus/thesaurus_conversion.hh"

namespace wortfix {

inline std::string ReadFixtureText(const char* name)
{
    std::ifstream input(name, std::ios::binary);
    EXPECT_TRUE(input) << name;
    std::ostringstream text;
    text << input.rdbuf();
    return text.str();
}

inline std::vector<ThesaurusEntry> ConvertText(const std::string& thesaurus, const RankingSources& ranking = {})
{
    std::istringstream input(thesaurus);
    return ConvertThesaurus(input, ranking).entries;
}

inline std::map<std::string, std::vector<SenseRecord>> SensesOfText(const std::string& thesaurus,
                                                                     const RankingSources& ranking = {})
{
    std::istringstream input(thesaurus);
    return ReadThesaurusSenses(input, ranking).words;
}

// The ranking sources of the given frequency list and editorial file texts.
inline RankingSources RankingOf(const std::string& frequencies, const std::string& order = "")
{
    RankingSources ranking;
    std::istringstream list(frequencies);
    ranking.frequencies = WordFrequencies::Read(list);
    std::istringstream choices(order);
    ranking.order = ReadSenseOrder(choices);
    return ranking;
}

}  // namespace wortfix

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

inline std::vector<ThesaurusEntry> ConvertText(const std::string& thesaurus)
{
    std::istringstream input(thesaurus);
    return ConvertThesaurus(input);
}

inline std::map<std::string, TermSenses> SensesOfText(const std::string& thesaurus)
{
    std::istringstream input(thesaurus);
    return ReadThesaurusSenses(input);
}

}  // namespace wortfix

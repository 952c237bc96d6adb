#include "tools/thesaurus/explanation_layout.hh"

#include <gtest/gtest.h>

namespace wortfix {
namespace {

using Lines = std::array<std::string, 3>;

TEST(ExplanationLayout, LaysOutTheExplanation)
{
    using Strings = std::vector<std::string>;
    const struct {
        TermSenses senses;
        std::optional<Lines> expected;
    } cases[] = {
        {{{{"Eigenheim", "Heim"}}, {}, {"Bau"}}, Lines{"Eigenheim, Heim", "Oberbegriff: Bau", ""}},
        {{{}, {}, {"Bau"}}, Lines{"Oberbegriff: Bau", "", ""}},
        {{{}, {}, {}}, std::nullopt},
        // 27 characters fit, umlauts counted once; at 28 the word with its
        // comma moves to the next line.
        {{{{"Bananenbiegerei", "Äpfelchen", "x"}}, {}, {}}, Lines{"Bananenbiegerei, Äpfelchen,", "x", ""}},
        {{{{"Bananenbiegerei", "Äpfelchens", "x"}}, {}, {}}, Lines{"Bananenbiegerei,", "Äpfelchens, x", ""}},
        // A phrase is wrapped at its blanks.
        {{{{"auf die lange Bank schieben", "aufschieben"}, {"vertagen"}}, {}, {}},
         Lines{"auf die lange Bank", "schieben, aufschieben;", "vertagen"}},
        // The generic term gets its own line, so fewer synonyms fit; the
        // first meaning keeps its lines before a narrower term.
        {{{{"Automobil", "Motorwagen", "Personenkraftwagen", "Personenwagen"}}, {"Cabrio"}, {"Fahrzeug"}},
         Lines{"Automobil, Motorwagen,", "Personenkraftwagen", "Oberbegriff: Fahrzeug"}},
        // A generic term that would leave no line gives way to the synonyms.
        {{{{"Gerät"}}, {}, {"langer Oberbegriff aus vielen einzelnen Wörtern"}}, Lines{"Gerät", "", ""}},
        // A narrower term takes a line before the further meanings; then as
        // many generic terms as fit.
        {{{Strings{"Eigenheim", "Heim"}, Strings{"Familie", "Geschlecht", "Sippe"}}, {"Bungalow", "Villa"},
          {"Gebäude", "Bau", "Bauwerk"}},
         Lines{"Eigenheim, Heim; Familie", "Unterbegriffe: Bungalow", "Oberbegriff: Gebäude, Bau"}},
        // A one-line meaning leaves its free lines to the narrower terms.
        {{{{"Heim"}}, {"Allee", "Gasse", "Hauptstraße", "Landstraße", "Sackgasse", "Weg"}, {}},
         Lines{"Heim", "Unterbegriffe: Allee,", "Gasse, Hauptstraße"}},
        {{{}, {"Allee", "Gasse", "Hauptstraße", "Landstraße", "Sackgasse", "Weg"}, {}},
         Lines{"Unterbegriffe: Allee,", "Gasse, Hauptstraße,", "Landstraße, Sackgasse, Weg"}},
        // Several generic terms over the lines left.
        {{{}, {}, {"Bekleidung", "Kleidung", "Outfit", "Garderobe"}},
         Lines{"Oberbegriff: Bekleidung,", "Kleidung, Outfit, Garderobe", ""}},
    };
    for (const auto& c : cases) {
        const auto& s = c.senses;
        EXPECT_EQ(LayOutExplanation(s), c.expected)
            << (!s.meanings.empty() ? s.meanings.front().front() : !s.narrower.empty() ? s.narrower.front() : "-");
    }
}

}  // namespace
}  // namespace wortfix

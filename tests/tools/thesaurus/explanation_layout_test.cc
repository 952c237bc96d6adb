#include "tools/thesaurus/explanation_layout.hh"

#include <gtest/gtest.h>

namespace wortfix {
namespace {

using Lines = std::array<std::string, 3>;
using Strings = std::vector<std::string>;

TEST(ExplanationLayout, LaysOutTheExplanation)
{
    const struct {
        TermSenses senses;
        std::optional<Lines> expected;
    } cases[] = {
        {{{"Eigenheim", "Heim"}, {}, {"Bau"}}, Lines{"Eigenheim, Heim", "Oberbegriff: Bau", ""}},
        {{{}, {}, {"Bau"}}, Lines{"Oberbegriff: Bau", "", ""}},
        {{{}, {}, {}}, std::nullopt},
        // 27 characters fit, umlauts counted once; at 28 the item with its
        // comma moves to the next line.
        {{{"Bananenbiegerei", "Äpfelchen", "x"}, {}, {}}, Lines{"Bananenbiegerei, Äpfelchen,", "x", ""}},
        {{{"Bananenbiegerei", "Äpfelchens", "x"}, {}, {}}, Lines{"Bananenbiegerei,", "Äpfelchens, x", ""}},
        // An item of several words moves whole; labels stay with their item.
        {{{"aufschieben", "auf die lange Bank legen", "vertagen (geh.)"}, {}, {}},
         Lines{"aufschieben,", "auf die lange Bank legen,", "vertagen (geh.)"}},
        {{{"vertagen", "Dienstag Abend", "Knete (ugs.)"}, {}, {}},
         Lines{"vertagen, Dienstag Abend,", "Knete (ugs.)", ""}},
        // A word of 27 characters fits only without a comma after it.
        {{{"Familienforschung", "Familiengeschichtsforschung", "Genealogie"}, {}, {}},
         Lines{"Familienforschung,", "Familiengeschichtsforschung", ""}},
        // Only an item longer than a line is wrapped, at its blanks.
        {{{"nicht schlecht sein (ugs., variabel)"}, {}, {}}, Lines{"nicht schlecht sein (ugs.,", "variabel)", ""}},
        // The synonyms take the room before the generic terms, keeping a line
        // for the narrower terms.
        {{{"Automobil", "Motorwagen", "Personenkraftwagen", "Personenwagen"}, {"Cabrio"}, {"Fahrzeug"}},
         Lines{"Automobil, Motorwagen,", "Personenkraftwagen", "Unterbegriffe: Cabrio"}},
        {{{"Automobil", "Motorwagen", "Personenkraftwagen", "Personenwagen"}, {}, {"Fahrzeug"}},
         Lines{"Automobil, Motorwagen,", "Personenkraftwagen,", "Personenwagen"}},
        {{{"Bankhaus", "Geldhaus", "Sparkasse", "Geldinstitut"}, {"Notenbank"}, {"Organisation"}},
         Lines{"Bankhaus, Geldhaus,", "Sparkasse, Geldinstitut", "Unterbegriffe: Notenbank"}},
        {{{"Automobil"}, {"Cabrio"}, {"Fahrzeug"}},
         Lines{"Automobil", "Unterbegriffe: Cabrio", "Oberbegriff: Fahrzeug"}},
        // Where the only synonym is labelled or rare the narrower terms get the
        // room first; the synonym keeps its line.
        {{{"Fortbewegung"}, {"Verbindung", "Lauf", "Start", "kriechen", "Abfahrt", "Anschluss", "Umzug"}, {}, true},
         Lines{"Fortbewegung", "Unterbegriffe: Verbindung,", "Lauf, Start, kriechen"}},
        {{{"Fortbewegung", "Ortswechsel", "Verlagerung", "Umsetzung"}, {"Verbindung", "Lauf", "Start", "Umzug"}, {}, true},
         Lines{"Fortbewegung, Ortswechsel", "Unterbegriffe: Verbindung,", "Lauf, Start, Umzug"}},
        {{{"sich von der Stelle bewegen (lit.)"}, {"Verbindung", "Lauf", "Start", "kriechen", "Umzug"}, {}, true},
         Lines{"sich von der Stelle bewegen", "(lit.)", "Unterbegriffe: Verbindung"}},
        {{{"Fortbewegung", "Ortswechsel", "Verlagerung", "Umsetzung"}, {"Verbindung", "Lauf", "Start", "Umzug"}, {}},
         Lines{"Fortbewegung, Ortswechsel,", "Verlagerung, Umsetzung", "Unterbegriffe: Verbindung"}},
        // A generic term that does not fit on one line takes only the room
        // left.
        {{{"Gerät", "Apparat"}, {}, {"psychologische Eigenschaft"}},
         Lines{"Gerät, Apparat", "Oberbegriff:", "psychologische Eigenschaft"}},
        // Without synonyms the narrower terms lead.
        {{{}, {"Großstadt", "Hauptstadt", "Köln"}, {"Ort"}},
         Lines{"Unterbegriffe: Großstadt,", "Hauptstadt, Köln", "Oberbegriff: Ort"}},
        {{{}, {"Allee", "Gasse", "Hauptstraße", "Landstraße", "Sackgasse", "Weg"}, {}},
         Lines{"Unterbegriffe: Allee,", "Gasse, Hauptstraße,", "Landstraße, Sackgasse, Weg"}},
        // A named list starts with an item that fits on the line of its name.
        {{{}, {"Experimentierküche", "Galley"}, {}}, Lines{"Unterbegriffe: Galley,", "Experimentierküche", ""}},
        {{{}, {"Dienstag Abend"}, {"Tageszeit"}}, Lines{"Unterbegriffe:", "Dienstag Abend", "Oberbegriff: Tageszeit"}},
        // Several generic terms over the lines left, in the plural.
        {{{}, {}, {"Bekleidung", "Kleidung", "Outfit", "Garderobe"}},
         Lines{"Oberbegriffe: Bekleidung,", "Kleidung, Outfit, Garderobe", ""}},
    };
    for (const auto& c : cases) {
        const auto& s = c.senses;
        EXPECT_EQ(LayOutExplanation(s), c.expected)
            << (!s.synonyms.empty() ? s.synonyms.front() : !s.narrower.empty() ? s.narrower.front() : "-");
    }
}

}  // namespace
}  // namespace wortfix

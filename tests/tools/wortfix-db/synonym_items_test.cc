// The items of an explanation as an editor's thesaurus takes them, for the
// layouts the data use: items across lines, headings, a label wrapped to
// the next line, the only synonym after the narrower terms.
#include <gtest/gtest.h>

#include "base/codepage.hh"
#include "tools/wortfix-db/synonym_items.hh"

namespace wortfix {
namespace {

EntryRecord Entry(const char* line1, const char* line2, const char* line3)
{
    return {Cp437("Wort"), Cp437(line1), Cp437(line2), Cp437(line3)};
}

using Items = std::vector<std::string>;

TEST(SynonymItems, OneItemALineWithoutHeadingsLabelsKeptOrLeftOut)
{
    struct Case {
        const char* name;
        EntryRecord entry;
        Items with_labels;
        Items without_labels;
    };
    const Case cases[] = {
        {"items across lines",
         Entry("kündigen, ausscheiden,", "was Besseres finden,", "(den) Dienst quittieren"),
         {"kündigen", "ausscheiden", "was Besseres finden", "(den) Dienst quittieren"},
         {"kündigen", "ausscheiden", "was Besseres finden", "(den) Dienst quittieren"}},
        {"headings at a line's start",
         Entry("laufen, zu Fuß gehen", "Unterbegriffe: weitergehen", "Oberbegriff: (sich) bewegen"),
         {"laufen", "zu Fuß gehen", "weitergehen", "(sich) bewegen"},
         {"laufen", "zu Fuß gehen", "weitergehen", "(sich) bewegen"}},
        {"an item longer than a line goes on in the next",
         Entry("(ganz) akzeptabel sein,", "nicht schlecht (sein)", "(ugs.)"),
         {"(ganz) akzeptabel sein", "nicht schlecht (sein) (ugs.)"},
         {"(ganz) akzeptabel sein", "nicht schlecht (sein)"}},
        {"the only synonym after the narrower terms",
         Entry("Unterbegriffe: Hauptstraße", "Asphalt (ugs.)", "Oberbegriff: Verkehrsweg"),
         {"Hauptstraße", "Asphalt (ugs.)", "Verkehrsweg"},
         {"Hauptstraße", "Asphalt", "Verkehrsweg"}},
        {"labels of the source, and parentheses that are none",
         Entry("Knete (ugs.), Antlitz (geh.),", "Zaster (derb), Bank (Möbel),", "Asche (veraltet)"),
         {"Knete (ugs.)", "Antlitz (geh.)", "Zaster (derb)", "Bank (Möbel)", "Asche (veraltet)"},
         {"Knete", "Antlitz", "Zaster", "Bank (Möbel)", "Asche"}},
        {"each item once", Entry("Abfall, Unrat,", "Abfall", ""), {"Abfall", "Unrat"}, {"Abfall", "Unrat"}},
        {"empty", Entry("", "", ""), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SynonymItems(c.entry, true), c.with_labels);
        EXPECT_EQ(SynonymItems(c.entry, false), c.without_labels);
    }
}

}  // namespace
}  // namespace wortfix

// Settings from the environment: one rule for every on/off value, numbers
// within bounds, choices; a warning line for an invalid value.
#include "base/settings.hh"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace wortfix {
namespace {

class FakeEnvironment {
public:
    explicit FakeEnvironment(std::map<std::string, std::string> values) : values_(std::move(values)) {}
    SettingsReader Reader() const
    {
        return SettingsReader([this](const char* name) -> const char* {
            const auto found = values_.find(name);
            return found == values_.end() ? nullptr : found->second.c_str();
        });
    }

private:
    std::map<std::string, std::string> values_;
};

TEST(OnOffSetting, AcceptsEveryUsualSpellingInAnyCase)
{
    const struct {
        const char* text;
        std::optional<bool> value;
    } cases[] = {
        {"1", true},      {"0", false},     {"on", true},    {"OFF", false}, {"Yes", true},   {"no", false},
        {"TRUE", true},   {"false", false}, {"an", true},    {"Aus", false}, {"JA", true},    {"nein", false},
        {" aus ", false}, {"2", std::nullopt}, {"offen", std::nullopt}, {"", std::nullopt}, {"n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseOnOff(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(SettingsReader, UsesTheDefaultForUnsetAndEmptyWithoutWarning)
{
    const FakeEnvironment environment(std::map<std::string, std::string>{{"WORTFIX_SOUND", ""}});
    SettingsReader reader = environment.Reader();
    EXPECT_TRUE(reader.Switch("WORTFIX_SOUND", true));
    EXPECT_FALSE(reader.Switch("WORTFIX_ANIMATION", false));
    EXPECT_EQ(reader.Number("WORTFIX_ESCDELAY", 40, 0, 10000), 40);
    EXPECT_EQ(reader.Choice("WORTFIX_COLOURS", "", {"vga", "terminal"}), "");
    EXPECT_TRUE(reader.Warnings().empty());
}

TEST(SettingsReader, ReadsValidValues)
{
    const FakeEnvironment environment({{"WORTFIX_SOUND", "Nein"},
                                       {"WORTFIX_ESCDELAY", "250"},
                                       {"WORTFIX_COLOURS", "VGA"},
                                       {"WORTFIX_SOUND_DEVICE", "hw:1"}});
    SettingsReader reader = environment.Reader();
    EXPECT_FALSE(reader.Switch("WORTFIX_SOUND", true));
    EXPECT_EQ(reader.Number("WORTFIX_ESCDELAY", 40, 0, 10000), 250);
    EXPECT_EQ(reader.Choice("WORTFIX_COLOURS", "", {"vga", "terminal"}), "vga");
    EXPECT_EQ(reader.Text("WORTFIX_SOUND_DEVICE", "default"), "hw:1");
    EXPECT_TRUE(reader.Warnings().empty());
}

TEST(SettingsReader, NamesAnInvalidValueInOneLineAndKeepsTheDefault)
{
    const FakeEnvironment environment({{"WORTFIX_ESCDELAY", "abc"},
                                       {"WORTFIX_ANIMATION", "vielleicht"},
                                       {"WORTFIX_COLOURS", "bunt\n"},
                                       {"WORTFIX_DEMO_PAUSE", "99999"}});
    SettingsReader reader = environment.Reader();
    EXPECT_EQ(reader.Number("WORTFIX_ESCDELAY", 40, 0, 10000), 40);
    EXPECT_TRUE(reader.Switch("WORTFIX_ANIMATION", true));
    EXPECT_EQ(reader.Choice("WORTFIX_COLOURS", "", {"vga", "terminal"}), "");
    EXPECT_EQ(reader.Number("WORTFIX_DEMO_PAUSE", 150, 0, 10000), 150);
    ASSERT_EQ(reader.Warnings().size(), 4u);
    EXPECT_EQ(reader.Warnings()[0],
              "WORTFIX_ESCDELAY=abc ist ungültig (erlaubt: eine ganze Zahl von 0 bis 10000); es gilt 40.");
    EXPECT_EQ(reader.Warnings()[1], "WORTFIX_ANIMATION=vielleicht ist ungültig (erlaubt: 1/0, on/off, yes/no, "
                                    "true/false, an/aus, ja/nein); es gilt an.");
    EXPECT_EQ(reader.Warnings()[2],
              "WORTFIX_COLOURS=bunt? ist ungültig (erlaubt: vga, terminal); es gilt die Voreinstellung.");
    EXPECT_NE(reader.Warnings()[3].find("es gilt 150."), std::string::npos);
}

}  // namespace
}  // namespace wortfix

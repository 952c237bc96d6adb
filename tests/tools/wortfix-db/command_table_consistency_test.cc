// The table of wortfix-db's commands against what else lists them: the bash
// completion must offer every command and exactly each command's options,
// both manual pages, English and German, must show every command with each
// of its options in its synopsis and its description. Each check is also
// shown to fail on a copy that lacks a command or an option.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.hh"
#include "tools/wortfix-db/commands/tool_commands.hh"
#include "tools/wortfix-db/tool_help.hh"

namespace wortfix {
namespace {

// What the completion replies for the typed words, the last being completed,
// in a bash without the bash-completion package, in an empty directory.
std::set<std::string> CompletionReplies(const std::filesystem::path& completion, const std::vector<std::string>& words)
{
    TemporaryDirectory scratch;
    WriteBytes(scratch / "reply.sh",
               "source \"$1\"; shift\n"
               "COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
               "_wortfix_db; printf '%s\\n' \"${COMPREPLY[@]}\"\n");
    std::string command = "cd '" + scratch.path().string() + "' && bash --norc --noprofile reply.sh '" +
                          completion.string() + "'";
    for (const std::string& word : words) command += " '" + word + "'";
    command += " > replies";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::set<std::string> replies;
    std::istringstream lines(ReadBytes(scratch / "replies"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) replies.insert(line);
    return replies;
}

// An option as the completion offers it: "--color=" where its value follows
// in the same word.
std::string WithoutEquals(std::string word)
{
    if (word.ends_with("=")) word.pop_back();
    return word;
}

std::vector<std::string> CompletionGaps(const std::filesystem::path& completion)
{
    std::vector<std::string> gaps;
    const std::set<std::string> commands = CompletionReplies(completion, {"wortfix-db", ""});
    for (const CommandDescription* command : ToolCommands()) {
        const std::string name(command->name);
        if (!commands.contains(name)) gaps.push_back("Vervollständigung: kein Befehl " + name);
        std::set<std::string> offered;
        for (const std::string& reply : CompletionReplies(completion, {"wortfix-db", name, "--"}))
            if (reply != "--help") offered.insert(WithoutEquals(reply));
        for (const OptionUse& use : command->options) {
            const std::string option(use.option->name);
            if (!offered.erase(option)) gaps.push_back("Vervollständigung: " + name + " ohne " + option);
        }
        for (const std::string& stray : offered)
            gaps.push_back("Vervollständigung: " + name + " bietet " + stray + ", das es nicht nimmt");
    }
    return gaps;
}

// An option as the page writes it: "\-\-threads", "\-j".
std::string Escaped(std::string_view option)
{
    std::string escaped;
    for (const char c : option) {
        if (c == '-') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Whether text names the option, not merely one that begins like it.
bool Names(const std::string& text, std::string_view option)
{
    const std::string escaped = Escaped(option);
    for (std::size_t at = text.find(escaped); at != std::string::npos; at = text.find(escaped, at + 1)) {
        const std::size_t after = at + escaped.size();
        if (after == text.size() || !std::isalpha(static_cast<unsigned char>(text[after]))) return true;
    }
    return false;
}

// The lines of section heading (".SH heading") of a manual page.
std::vector<std::string> Section(const std::string& page, const std::string& heading)
{
    std::vector<std::string> lines;
    std::istringstream in(page);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(".SH ")) inside = line == ".SH " + heading;
        else if (inside) lines.push_back(line);
    }
    return lines;
}

// The first word after ".B " (and "wortfix-db" in the synopsis).
std::string CommandOf(const std::string& line, bool synopsis)
{
    std::istringstream words(line.substr(line.starts_with(".B ") ? 3 : line.size()));
    std::string word;
    words >> word;
    if (synopsis) {
        if (word != "wortfix-db") return {};
        words >> word;
    }
    return word;
}

// The text of each command's entries in a section: in the synopsis the
// forms from ".B wortfix-db COMMAND" to ".br", in the commands the entries
// from ".TP" and ".B COMMAND" to the next ".TP" or ".PP".
std::multimap<std::string, std::string> Entries(const std::vector<std::string>& lines, bool synopsis)
{
    std::multimap<std::string, std::string> entries;
    std::string command, text;
    const auto close = [&] {
        if (!command.empty()) entries.emplace(command, text);
        command.clear();
        text.clear();
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (synopsis ? line == ".br" : (line == ".TP" || line == ".PP")) close();
        const std::string& head = synopsis ? line : (line == ".TP" && i + 1 < lines.size() ? lines[i + 1] : line);
        if (command.empty() && (synopsis || line == ".TP")) command = CommandOf(head, synopsis);
        text += line + "\n";
    }
    close();
    return entries;
}

std::vector<std::string> ManualPageGaps(const std::string& page, const std::string& synopsis_heading,
                                        const std::string& commands_heading)
{
    std::vector<std::string> gaps;
    const auto synopsis = Entries(Section(page, synopsis_heading), true);
    const auto described = Entries(Section(page, commands_heading), false);
    for (const CommandDescription* command : ToolCommands()) {
        const std::string name(command->name);
        std::string forms, entries;
        for (auto [at, end] = synopsis.equal_range(name); at != end; ++at) forms += at->second;
        for (auto [at, end] = described.equal_range(name); at != end; ++at) entries += at->second;
        if (forms.empty()) gaps.push_back(synopsis_heading + ": kein " + name);
        if (entries.empty()) gaps.push_back(commands_heading + ": kein " + name);
        for (const OptionUse& use : command->options) {
            const OptionDescription& option = *use.option;
            const bool short_named = !option.short_name.empty() && Names(forms, option.short_name);
            if (!forms.empty() && !Names(forms, option.name) && !short_named)
                gaps.push_back(synopsis_heading + ": " + name + " ohne " + std::string(option.name));
            for (const std::string_view spelling : {option.name, option.short_name})
                if (!entries.empty() && !spelling.empty() && !Names(entries, spelling))
                    gaps.push_back(commands_heading + ": " + name + " ohne " + std::string(spelling));
        }
    }
    return gaps;
}

const std::filesystem::path Completion = WORTFIX_DB_COMPLETION;
const std::filesystem::path EnglishPage = WORTFIX_DB_ENGLISH_PAGE;
const std::filesystem::path GermanPage = WORTFIX_DB_GERMAN_PAGE;

std::vector<std::string> EnglishPageGaps(const std::string& page) { return ManualPageGaps(page, "SYNOPSIS", "COMMANDS"); }
std::vector<std::string> GermanPageGaps(const std::string& page) { return ManualPageGaps(page, "ÜBERSICHT", "BEFEHLE"); }

// text with every occurrence of what taken out.
std::string Without(std::string text, const std::string& what)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
    return text;
}

using Gaps = std::vector<std::string>;

TEST(CommandTableConsistency, TheCompletionOffersEveryCommandAndExactlyItsOptions)
{
    EXPECT_EQ(CompletionGaps(Completion), Gaps{});
}

TEST(CommandTableConsistency, BothManualPagesShowEveryCommandWithItsOptions)
{
    EXPECT_EQ(EnglishPageGaps(ReadBytes(EnglishPage)), Gaps{});
    EXPECT_EQ(GermanPageGaps(ReadBytes(GermanPage)), Gaps{});
}

// The English page is read in any locale, the C locale among them.
TEST(CommandTableConsistency, TheEnglishPageIsPlainAscii)
{
    const std::string page = ReadBytes(EnglishPage);
    std::istringstream lines(page);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            << "line " << number << ": " << line;
    }
}

TEST(CommandTableConsistency, EachCommandsHelpNamesItsOptions)
{
    for (const CommandDescription* command : ToolCommands())
        for (const OptionUse& use : command->options)
            EXPECT_NE(CommandHelp(*command).find(use.option->name), std::string::npos)
                << command->name << " " << use.option->name;
}

TEST(CommandTableConsistency, ACompletionWithoutACommandOrAnOptionFailsTheCheck)
{
    TemporaryDirectory scratch;
    const std::string completion = ReadBytes(Completion);
    const struct {
        std::string removed;  // its first occurrence
        Gaps gaps;
    } cases[] = {
        {" upgrade", {"Vervollständigung: kein Befehl upgrade"}},
        {" --threads=", {"Vervollständigung: search ohne --threads"}},
    };
    for (const auto& mutation : cases) {
        const std::size_t at = completion.find(mutation.removed);
        ASSERT_NE(at, std::string::npos) << mutation.removed;
        std::string copy(completion, 0, at);
        copy.append(completion, at + mutation.removed.size());
        WriteBytes(scratch / "completion", copy);
        EXPECT_EQ(CompletionGaps(scratch / "completion"), mutation.gaps) << mutation.removed;
    }
}

TEST(CommandTableConsistency, AManualPageWithoutAnOptionOrACommandFailsTheCheck)
{
    const std::string german = ReadBytes(GermanPage);
    EXPECT_EQ(GermanPageGaps(Without(german, "\\-\\-threads")), Gaps{"BEFEHLE: search ohne --threads"});
    EXPECT_EQ(GermanPageGaps(Without(german, ".B wortfix-db upgrade\n")), Gaps{"ÜBERSICHT: kein upgrade"});
    const std::string english = ReadBytes(EnglishPage);
    EXPECT_EQ(EnglishPageGaps(Without(english, "\\-\\-threads")), Gaps{"COMMANDS: search ohne --threads"});
    EXPECT_EQ(EnglishPageGaps(Without(english, ".B wortfix-db upgrade\n")), Gaps{"SYNOPSIS: kein upgrade"});
}

}  // namespace
}  // namespace wortfix

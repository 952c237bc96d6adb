// Random keys and mouse reports through the whole program on a copy of the
// shipped data: no crash, no hang, and the data files changed only as a
// store changes them.
//
// WORTFIX_RANDOM_SEED and WORTFIX_RANDOM_EVENTS choose the run (default: a
// fixed seed, 2,000 events); for a long run:
//   WORTFIX_RANDOM_EVENTS=100000 build/test/tests/e2e/e2e_tests --gtest_filter='RandomInput.*'
// A failure names the seed and the event, so that the run can be repeated.
//
// F2, the key that confirms a correction, stays out of the random keys. A
// new term can still be stored through the adding menu; what a store may do
// is checked for every file: records 1 to 100 and every term stay as they
// were, and the file grows by whole records only. Checking each changed
// record against what was confirmed on screen is the next step.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "base/settings.hh"
#include "tests/e2e/wortfix_session.hh"
#include "tests/support/shipped_data_copy.hh"

namespace wortfix::e2e {
namespace {

// The data files of a directory by name, with their bytes.
std::map<std::string, std::string> DataFiles(const std::filesystem::path& directory)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("WORTFIX") || !name.ends_with(".DBS")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[name] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return files;
}

class RandomEvents {
public:
    explicit RandomEvents(unsigned seed) : random_(seed) {}

    // Sends one random key or mouse report; false once the program is gone.
    bool SendOne(PtySession& session)
    {
        const int kind = Pick(100);
        if (kind < 35) return session.SendKeys(Letter());
        if (kind < 60) return session.SendKeys(session.CursorKey("ABCD"[Pick(4)]));
        if (kind < 70) return session.SendKeys("\r");
        if (kind < 75) return session.SendKeys("\x1b");
        if (kind < 85) return session.SendKeys(EditingKey());
        if (kind < 90) return session.SendKeys(FunctionKey());
        return Mouse(session);
    }

    // Lets go of every button where the mouse stands: a button left down
    // stands for a held Enter or Esc, which menus repeat.
    bool ReleaseButtons(PtySession& session)
    {
        using Button = PtySession::MouseButton;
        for (const Button button : {Button::Left, Button::Right, Button::Middle})
            if (!session.SendMouseSgr(button, mouse_row_, mouse_column_, PtySession::MouseAction::Release)) return false;
        return true;
    }

private:
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    std::string Letter()
    {
        static const char* const letters[] = {"a", "e", "h", "n", "r", "s", "t", "u", "H", "S", "B", "Z",
                                              "ä", "ö", "ü", "Ä", "ß", "1", ".", "-", " ", "x", "q", "M"};
        return letters[Pick(static_cast<int>(std::size(letters)))];
    }

    std::string EditingKey()
    {
        static const char* const keys[] = {"\x7f", "\b", "\t", "\x1b[2~", "\x1b[3~", "\x1b[H", "\x1b[F",
                                           "\x1b[5~", "\x1b[6~", "\x1b[Z"};
        return keys[Pick(static_cast<int>(std::size(keys)))];
    }

    // F1 and F3 to F10: every function key but the one that stores.
    std::string FunctionKey()
    {
        static const char* const keys[] = {"\x1bOP", "\x1bOR", "\x1bOS", "\x1b[15~", "\x1b[17~",
                                           "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~"};
        return keys[Pick(static_cast<int>(std::size(keys)))];
    }

    bool Mouse(PtySession& session)
    {
        using Button = PtySession::MouseButton;
        using Action = PtySession::MouseAction;
        const Button buttons[] = {Button::Left, Button::Right, Button::Middle, Button::None};
        const Action actions[] = {Action::Press, Action::Release, Action::Motion};
        const Button button = buttons[Pick(4)];
        const Action action = button == Button::None ? Action::Motion : actions[Pick(3)];
        mouse_column_ = 1 + Pick(80);
        mouse_row_ = 1 + Pick(25);
        return session.SendMouseSgr(button, mouse_row_, mouse_column_, action);
    }

    std::mt19937 random_;
    int mouse_row_ = 1;
    int mouse_column_ = 1;
};

bool AtMainMenu(const PtySession& s) { return MainMenuShown(s, ColourLook) || MainMenuShown(s, MonochromeLook); }

// The mouse's buttons are let go first. Esc leaves features and answers
// notices, so it comes twice: a notice in front of a field ("Mit beliebiger
// Taste zur Eingabe zurück") takes the first. F1 leaves the demonstration;
// a menu that Esc does not leave is left through one of its entries
// (Abbruch, Ende): each is tried in turn, the main menu's Ende too (a menu
// that is still being drawn is not yet seen as the main menu).
enum class Recovery { AtMainMenu, Ended, Stuck };

Recovery BackToMainMenu(PtySession& session, RandomEvents& random)
{
    if (!random.ReleaseButtons(session)) return Recovery::Ended;
    // Keys still queued (a refused key blocks for its tone without drawing
    // anything) are worked off first.
    session.WaitForSilence(std::chrono::seconds{1}, std::chrono::seconds{5});
    for (int attempt = 0; attempt < 45; ++attempt) {
        if (session.WaitFor(AtMainMenu, "the main menu", std::chrono::milliseconds{attempt == 0 ? 300 : 2000}))
            return Recovery::AtMainMenu;
        std::string keys = "\x1b";
        if (attempt % 4 == 2) keys = "\x1bOP";
        if (attempt % 4 == 3) {
            keys.clear();
            for (int down = 0; down <= attempt / 4 % 6; ++down) keys += session.CursorKey('B');
            keys += "\r";
        }
        if (!session.SendKeys(keys)) return Recovery::Ended;
    }
    return session.WaitExit(std::chrono::milliseconds{0}) ? Recovery::Ended : Recovery::Stuck;
}

// The differences a store may make: none in records 1 to 100, none in a
// term, whole records added at the end. Empty when there are none else.
std::string ForeignChanges(const std::string& name, const std::string& before, const std::string& after, int& changed)
{
    if (name == "WORTFIX0.DBS") return after == before ? "" : name + " changed";
    if (after.size() < before.size() || (after.size() - before.size()) % 100 != 0) return name + ": length";
    const std::size_t head = std::min<std::size_t>(before.size(), 100 * 100);
    if (after.compare(0, head, before, 0, head) != 0) return name + ": records 1-100";
    for (std::size_t offset = head; offset < before.size(); offset += 100) {
        if (after.compare(offset, 19, before, offset, 19) != 0) return name + ": the term of record " + std::to_string(offset / 100 + 1);
        if (after.compare(offset, 100, before, offset, 100) != 0) ++changed;
    }
    changed += static_cast<int>((after.size() - before.size()) / 100);
    return "";
}

TEST(RandomInput, KeysAndMouseReportsNeitherCrashNorHangNorChangeDataBeyondAStore)
{
    SettingsReader settings;
    const auto seed = static_cast<unsigned>(settings.Number("WORTFIX_RANDOM_SEED", 20240611, 0, UINT_MAX));
    const long events = settings.Number("WORTFIX_RANDOM_EVENTS", 2000, 0, LONG_MAX);
    constexpr long CheckEvery = 1000;  // events between the checks that the program still answers
    constexpr long DrainEvery = 100;

    const ShippedDataCopy data;
    const auto before = DataFiles(data.Path());
    ASSERT_EQ(before.size(), 27u);

    RandomEvents random(seed);
    long sent = 0;
    int runs = 0;
    const auto started = std::chrono::steady_clock::now();
    while (sent < events) {
        WortfixSession session({.animations = false, .data_directory = data.Path()});
        ++runs;
        bool ended = false;
        while (sent < events && !ended) {
            const std::string where = "seed " + std::to_string(seed) + ", event " + std::to_string(sent);
            ended = !random.SendOne(session);
            ++sent;
            // Paced: the program has drawn what the event asked for before
            // the next one comes, or is busy writing (a scan) and goes on.
            // Every DrainEvery events a longer pause keeps the queue of keys
            // short where the program is busy without drawing (a tone).
            const bool drain = sent % DrainEvery == 0;
            if (!ended) {
                ended = !session.WaitForSilence(std::chrono::milliseconds{drain ? 200 : 3},
                                                std::chrono::milliseconds{drain ? 300 : 60}) &&
                        session.WaitExit(std::chrono::milliseconds{0}).has_value();
            }
            if (!ended && sent % CheckEvery == 0) {
                const Recovery recovery = BackToMainMenu(session, random);
                ASSERT_NE(recovery, Recovery::Stuck) << where << "\n" << session.Describe();
                ended = recovery == Recovery::Ended;
            }
            if (ended) {
                // Only the last main-menu entry ends the program.
                const auto status = session.WaitExit(std::chrono::seconds{10});
                ASSERT_TRUE(status.has_value()) << where << "\n" << session.Describe();
                ASSERT_TRUE(status->exited && status->code == 0) << where << ": " << status->Describe();
            }
        }
        if (!ended) {
            const Recovery recovery = BackToMainMenu(session, random);
            ASSERT_NE(recovery, Recovery::Stuck) << "at the end, seed " << seed << "\n" << session.Describe();
            if (recovery == Recovery::Ended) {
                const auto status = session.WaitExit(std::chrono::seconds{10});
                ASSERT_TRUE(status.has_value() && status->exited && status->code == 0) << session.Describe();
                continue;
            }
            const Look& look = MainMenuShown(session, ColourLook) ? ColourLook : MonochromeLook;
            for (int step = 0; step < MenuEntryCount && HighlightedEntry(session, look) != EndEntry; ++step) {
                ASSERT_TRUE(session.Down());
                ASSERT_TRUE(session.WaitForSilence(std::chrono::milliseconds{20}));
            }
            ASSERT_TRUE(session.SendKeys("\r"));
            const auto status = session.WaitExit(std::chrono::seconds{10});
            ASSERT_TRUE(status.has_value() && status->exited && status->code == 0)
                << "seed " << seed << "\n" << session.Describe();
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "random input: seed " << seed << ", " << sent << " events, " << runs << " program runs, " << seconds
              << " s\n";
    const auto after = DataFiles(data.Path());
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (const auto& [name, bytes] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(ForeignChanges(name, bytes, after.at(name), changed), "") << "seed " << seed;
    }
    std::cout << "random input: " << changed << " records stored\n";
}

}  // namespace
}  // namespace wortfix::e2e

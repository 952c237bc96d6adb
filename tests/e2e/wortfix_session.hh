// WORTFIX started on a pseudo-terminal, its start-up notice and main menu as
// conditions to wait on once they are completely drawn, and the start of a
// session at the main menu.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/main_menu.hh"
#include "tests/e2e/pty_session.hh"

namespace wortfix::e2e {

inline const std::string NoticeMessage = "Bitte betätigen Sie eine beliebige Taste";
inline const std::string MenuPrompt = "Bitte mittels Cursor ein Programm wählen";  // cut to 41 columns
// The main menu's entries are numbered from 1, in the rows from 7 on.
inline constexpr int MenuEntryCount = static_cast<int>(MainMenuEntries.size());
inline constexpr int EndEntry = MainMenuEntryOf(Feature::End);

// The colours a user sees in one colour mode, as foreground/background pairs.
struct Look {
    struct Pair {
        int fg, bg;
    };
    Pair title, message, desktop, notice, notice_box, menu, bar;
    int border;
};
inline constexpr Look ColourLook = {{1, 7}, {14, 7}, {7, 1}, {15, 5}, {14, 5}, {1, 7}, {15, 4}, 1};
inline constexpr Look MonochromeLook = {{0, 7}, {15, 7}, {7, 0}, {0, 7}, {0, 7}, {0, 7}, {15, 0}, 7};
inline constexpr Look::Pair ShadowColours = {8, 0};

bool Shows(const ScreenCell& cell, Look::Pair colours);

struct WortfixOptions {
    std::vector<std::string> arguments = {};
    int rows = 25;
    int columns = 80;
    bool animations = true;
    // Default: an empty directory of the session's own.
    std::optional<std::filesystem::path> data_directory = {};
    // Added to the session's environment, replacing equal names.
    std::map<std::string, std::string> environment = {};
    // Default: the program of the build.
    std::optional<std::filesystem::path> program = {};
    // No WORTFIX_DATA: the program chooses its per-user directory below
    // XDG_DATA_HOME (given in environment) and fills it from the installed
    // data; data_directory names that directory.
    bool per_user_data = false;
};

// The program of the build.
std::filesystem::path WortfixBinary();

// Holds the data directory so that it exists before the program starts.
class DataDirectoryHolder {
protected:
    explicit DataDirectoryHolder(const std::optional<std::filesystem::path>& given);
    std::optional<ScratchDirectory> own_;
    std::filesystem::path data_directory_;
};

// The program with tones off; animations as asked.
class WortfixSession : private DataDirectoryHolder, public PtySession {
public:
    explicit WortfixSession(WortfixOptions options = {});
    const std::filesystem::path& DataDirectory() const { return data_directory_; }

    // Key presses as the terminal sends them.
    bool Down() { return SendKeys(CursorKey('B')); }
    bool Up() { return SendKeys(CursorKey('A')); }
};

// The notice waits for its key: the whole 80x25 screen is drawn, notice,
// shadow and message included.
bool NoticeShown(const ScreenView& screen);
// The main menu box with its shadow, the prompt, the bar on one entry, and
// the notice gone.
bool MainMenuShown(const ScreenView& screen, const Look& look);
// The entry 1..MenuEntryCount under the bar, 0 unless exactly one entry is highlighted
// over its full width and the others are in the menu colours.
int HighlightedEntry(const ScreenView& screen, const Look& look);

// MainMenuShown in `look` as a condition for WaitFor.
std::function<bool(const PtySession&)> MainMenuIn(const Look& look);

// How long the output must stay still before a benchmark counts its bytes.
inline constexpr std::chrono::milliseconds BenchmarkSilence{200};

// Waits for the screen to hold `holds` and then for the output to stop for
// BenchmarkSilence, so that a count of bytes covers all the program wrote for
// it; says on standard error what never came.
bool ReachAndFallSilent(WortfixSession& session, const std::function<bool(const PtySession&)>& holds,
                        const char* what);

// Waits for the start-up notice, answers it with `key` and waits until the
// main menu in `look` is shown; fails with the screen when either never comes.
::testing::AssertionResult StartAtMainMenu(WortfixSession& session, const Look& look = ColourLook,
                                           std::string_view key = " ");

}  // namespace wortfix::e2e

#include "tests/e2e/wortfix_session.hh"

#include <cstdio>

namespace wortfix::e2e {
namespace {

SessionOptions SessionFor(const WortfixOptions& options, const std::filesystem::path& data_directory)
{
    SessionOptions session;
    session.arguments = options.arguments;
    session.rows = options.rows;
    session.columns = options.columns;
    if (!options.per_user_data) session.environment["WORTFIX_DATA"] = data_directory.string();
    session.environment["WORTFIX_SOUND"] = std::string("0");
    if (!options.animations) session.environment["WORTFIX_ANIMATION"] = std::string("0");
    for (const auto& [name, value] : options.environment) session.environment[name] = value;
    return session;
}

constexpr int EntryColumn = 23;
constexpr int EntryWidth = 37;

bool EntryIn(const ScreenView& screen, int entry, Look::Pair colours)
{
    for (int column = EntryColumn; column < EntryColumn + EntryWidth; ++column) {
        if (!Shows(screen.CellAt(6 + entry, column), colours)) return false;
    }
    return true;
}

}  // namespace

std::filesystem::path WortfixBinary() { return WORTFIX_BINARY; }

bool Shows(const ScreenCell& cell, Look::Pair colours) { return cell.fg == colours.fg && cell.bg == colours.bg; }

DataDirectoryHolder::DataDirectoryHolder(const std::optional<std::filesystem::path>& given)
{
    if (given) {
        data_directory_ = *given;
    } else {
        own_.emplace();
        data_directory_ = own_->Path();
    }
}

WortfixSession::WortfixSession(WortfixOptions options)
    : DataDirectoryHolder(options.data_directory),
      PtySession(options.program.value_or(WORTFIX_BINARY), SessionFor(options, data_directory_))
{
}

// The terminal shows a frame in raster order, so a screen counts as drawn
// once the last cell that its frame changes shows up.
bool NoticeShown(const ScreenView& screen)
{
    return screen.TextAt(1, 21, 41) == NoticeMessage + " " && screen.TextAt(7, 28, 1) == "┌" &&
           screen.TextAt(15, 51, 1) == "┘" && Shows(screen.CellAt(17, 56), ShadowColours) &&
           screen.TextAt(24, 80, 1) == "▓" && screen.CellAt(25, 80).bg == 7;
}

bool MainMenuShown(const ScreenView& screen, const Look& look)
{
    // Row 17 is the last one that the closing notice gives back.
    return screen.TextAt(1, 21, 41) == MenuPrompt + " " && screen.TextAt(6, 22, 1) == "╔" &&
           screen.TextAt(13, 60, 1) == "╝" && Shows(screen.CellAt(14, 64), ShadowColours) &&
           HighlightedEntry(screen, look) != 0 && screen.TextAt(17, 56, 1) == "▓" &&
           Shows(screen.CellAt(17, 56), look.desktop);
}

int HighlightedEntry(const ScreenView& screen, const Look& look)
{
    int highlighted = 0;
    for (int entry = 1; entry <= MenuEntryCount; ++entry) {
        if (EntryIn(screen, entry, look.bar)) {
            if (highlighted != 0) return 0;
            highlighted = entry;
        } else if (!EntryIn(screen, entry, look.menu)) {
            return 0;
        }
    }
    return highlighted;
}

std::function<bool(const PtySession&)> MainMenuIn(const Look& look)
{
    return [look](const PtySession& screen) { return MainMenuShown(screen, look); };
}

::testing::AssertionResult StartAtMainMenu(WortfixSession& session, const Look& look, std::string_view key)
{
    if (auto notice = session.WaitFor(NoticeShown, "the start-up notice"); !notice) return notice;
    if (!session.SendKeys(key)) {
        return ::testing::AssertionFailure() << "the program ended before the notice was answered\n"
                                             << session.Describe();
    }
    return session.WaitFor(MainMenuIn(look), "the main menu");
}

bool ReachAndFallSilent(WortfixSession& session, const std::function<bool(const PtySession&)>& holds,
                        const char* what)
{
    const auto reached = session.WaitFor(holds, what);
    if (!reached) {
        std::fprintf(stderr, "%s\n", reached.message());
        return false;
    }
    if (!session.WaitForSilence(BenchmarkSilence)) {
        std::fprintf(stderr, "the program did not fall silent after: %s\n", what);
        return false;
    }
    return true;
}

}  // namespace wortfix::e2e

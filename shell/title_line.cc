#include "shell/title_line.hh"

#include <array>
#include <cstdio>
#include <ctime>

#include "base/codepage.hh"
#include "screen/layout.hh"

namespace wortfix {
namespace {

const Layout TitleTexts{"Titelzeile", {{1, 15, "Info:"}}};

}  // namespace

void ShowMessage(Program& program)
{
    Screen& screen = program.TextScreen();
    const ColourScheme& colours = program.shell.Colours();
    screen.SetColour(colours.msgFg, colours.msgBg);
    screen.Locate(1, 21);
    screen.PrintField("\\" + std::string(39, ' ') + "\\", program.shell.MessageText);
}

void ShowMessage(Program& program, std::string_view utf8_text)
{
    program.shell.MessageText = Cp437(utf8_text);
    ShowMessage(program);
}

void DrawTitleLine(Program& program)
{
    Screen& screen = program.TextScreen();
    const ShellState& shell = program.shell;
    screen.FillCells(2, 1, 23, 80, 0xB2, shell.ColourModeOn() ? 0x17 : 0x07);
    screen.SetColour(shell.Colours().titleFg, shell.Colours().titleBg);
    screen.Locate(1, 1);
    screen.PrintText("WORTFIX " + shell.VersionText);
    PrintTexts(screen, TitleTexts);
    screen.Locate(1, shell.DateColumn);
    screen.PrintText(shell.DateText);
}

void MakeDateText(ShellState& shell, int day, int month, int year)
{
    static const std::array<std::string, 13> MonthNames = {
        "",     Cp437("Januar"),    Cp437("Februar"), Cp437("März"),     Cp437("April"),
        Cp437("Mai"), Cp437("Juni"), Cp437("Juli"),    Cp437("August"), Cp437("September"),
        Cp437("Oktober"), Cp437("November"), Cp437("Dezember")};
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d.", day % 100);
    char year_digits[16];
    std::snprintf(year_digits, sizeof year_digits, " %04d", year % 10000);
    shell.DateText = digits + MonthNames.at(static_cast<std::size_t>(month)) + year_digits;
    shell.DateColumn = 81 - static_cast<int>(shell.DateText.size());
}

void MakeDateText(ShellState& shell)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    MakeDateText(shell, local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

}  // namespace wortfix

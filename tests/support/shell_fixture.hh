// A program on the headless terminal with scripted keys and a recording
// speaker, for driving the shell's screens in tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/codepage.hh"
#include "tests/support/headless_program.hh"

namespace wortfix {

struct ShellFixture : ::testing::Test, HeadlessProgram {
    // The throttled flush never comes due within a test: what a test sees on
    // the terminal was flushed on purpose (a wait, a frame, a notice).
    ShellFixture() : HeadlessProgram(ConsoleSettings{true, std::chrono::milliseconds{0}, std::chrono::hours{1}}) {}

    void SetUp() override { UseMode("F"); }

    using Step = std::function<void(HeadlessTerminal&)>;

    // Answers every wait for input with the next step of the script; the
    // screen as it stands at each wait is kept in Screens().
    void Script(std::vector<Step> script)
    {
        auto screens = std::make_shared<std::vector<CellGrid>>();
        auto remaining = std::make_shared<std::vector<Step>>(std::move(script));
        terminal.on_idle = [this, screens, remaining](HeadlessTerminal& t) {
            screens->push_back(console.screen().Cells());
            if (remaining->empty()) return;
            auto next = remaining->front();
            remaining->erase(remaining->begin());
            next(t);
        };
        screens_ = screens;
    }
    const std::vector<CellGrid>& Screens() const { return *screens_; }

    static Step Key(const KeyCode& key)
    {
        return [key](HeadlessTerminal& t) { t.PushKey(key); };
    }

    std::string RowText(int row, int column, int count) const
    {
        std::string text;
        for (int i = 0; i < count; ++i) text += static_cast<char>(console.screen().CharAt(row, column + i));
        return text;
    }

private:
    std::shared_ptr<std::vector<CellGrid>> screens_ = std::make_shared<std::vector<CellGrid>>();
};

inline const Cell& CellOf(const CellGrid& grid, int row, int column)
{
    return grid[static_cast<std::size_t>((row - 1) * ScreenColumns + column - 1)];
}

}  // namespace wortfix

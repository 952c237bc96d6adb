// The whole program on the headless terminal: devices, shared state and the
// Program that binds them, for tests and benchmarks that drive features.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "records/database_files.hh"
#include "records/search_session.hh"
#include "shell/program.hh"
#include "tests/support/headless_terminal.hh"
#include "tests/support/recording_speaker.hh"

namespace wortfix {

struct HeadlessProgram {
    // The databases below data_directory (empty: the current directory).
    explicit HeadlessProgram(ConsoleSettings settings, const std::filesystem::path& data_directory = {})
        : console{terminal, speaker, settings}, files{data_directory}
    {
    }

    // A VGA terminal in mode "F" (colour) or "M" (monochrome).
    void UseMode(const std::string& mode)
    {
        windows.InitWindows(20);
        shell.display.AdapterName = "VGA ";
        ChooseColourMode(shell.display, mode);
    }

    HeadlessTerminal terminal;
    RecordingSpeaker speaker;
    Console console;
    WindowStack windows{console};
    InputQueue input{console};
    Mouse mouse{input};
    ShellState shell;
    DatabaseFiles files;
    SearchSession search;
    Program program{console, windows, input, mouse, shell, files, search};
};

}  // namespace wortfix

// The names of the places control can go next. Every feature returns the next
// one instead of calling it, so the program runs in one flat loop.
#pragma once

namespace wortfix {

enum class Feature {
    MainMenu,
    StartSearch,
    AddTerms,
    DemoBrowser,
    ExportPrivate,
    InfoMenu,
    Restart,
    End,
};

}  // namespace wortfix

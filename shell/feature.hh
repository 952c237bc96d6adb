// The names of the places control can go next. A transfer of control ("does
// not return") is a Feature value that a feature returns to the one loop in
// main; everything else is a plain call.
#pragma once

namespace wortfix {

enum class Feature {
    MainMenu,
    StartSearch,
    FullTextSearch,  // from the end window of the lookup
    CorrectEntry,    // F6 in the browser; continues at StartSearch
    AddTerms,
    DemoBrowser,
    ExportPrivate,
    InfoMenu,
    Restart,
    End,
};

}  // namespace wortfix

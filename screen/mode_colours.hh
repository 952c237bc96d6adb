// The colours of every screen step outside the scheme's named colours, in one
// table: for each step the pair of the colour mode beside the pair of the
// monochrome mode, so that both modes are read and changed in one place.
#pragma once

#include "screen/layout.hh"

namespace wortfix {

inline constexpr struct SearchScreenModeColours {
    ModeColours frame{{7, 1}, {0, 7}};
    ModeColours heading{{14, 1}, {15, 7}};
    ModeColours key_text{{10, 1}, {0, 7}};
    ModeColours lookup_status{{10, 1}, {15, 7}};
    ModeColours full_text_status{{10, 1}, {0, 7}};
} SearchScreenColours;

inline constexpr struct BrowserModeColours {
    ModeColours bar{{15, 4}, {15, 7}};
    ModeColours pointer{{7, 1}, {15, 7}};
    ModeColours pointer_gone{{7, 1}, {0, 7}};
} BrowserColours;

inline constexpr struct FullTextModeColours {
    ModeColours fresh_hit{{14, 7}, {0, 7}};
    ModeColours highlight{{10, 7}, {15, 7}};
    ModeColours closing{{4, 7}, {0, 7}};
} FullTextColours;

inline constexpr struct CorrectionModeColours {
    ModeColours action{{10, 1}, {15, 7}};
    ModeColours marker{{12, 1}, {15, 7}};
    ModeColours wait{{7, 1}, {0, 7}};
    ModeColours edit_line{{15, 7}, {0, 7}};
    ModeColours record_number{{18, 7}, {31, 7}};  // blinking
} CorrectionColours;

inline constexpr struct AddTermsModeColours {
    ModeColours form{{7, 1}, {15, 7}};
    ModeColours heading{{15, 2}, {15, 7}};
    ModeColours status{{15, 2}, {15, 7}};
    ModeColours blank_field{{7, 1}, {0, 7}};
    ModeColours new_record{{31, 2}, {31, 2}};
} AddTermsColours;

inline constexpr struct DemoModeColours {
    ModeColours frame{{7, 1}, {15, 7}};
    ModeColours heading{{15, 2}, {0, 7}};
    ModeColours end_key{{4, 11}, {15, 7}};
    ModeColours value{{15, 2}, {0, 7}};
    ModeColours term_column{{14, 11}, {0, 7}};
} DemoColours;

}  // namespace wortfix

// Transliteration of thesaurus text into what code page 437 can show, and the
// character-level helpers (case folding, display length) that go with it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wortfix {

// Rewrites UTF-8 text so that every character has a printable code page 437
// form: such characters stay (in the Unicode form of their code), others are
// spelled out (œ -> oe, € -> EUR, typographic quotes and dashes -> ASCII,
// Latin letters with diacritics -> their base letters). Nothing when the text
// is not valid UTF-8 or holds a character without either form.
std::optional<std::string> TransliterateForCp437(std::string_view utf8);

// Number of characters of valid UTF-8 text, i.e. its width on the screen.
std::size_t DisplayLength(std::string_view utf8);

}  // namespace wortfix

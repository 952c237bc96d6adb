// The letter rules of the dictionary: the one upper-casing of the system, the
// database letter of a term and its file, and the second-letter number that
// selects the index record. All text is CP437.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wortfix {

// The master databases in the order in which whole-data walks visit them;
// database i (1 to 26) is DatabaseLetters[i - 1].
inline constexpr std::string_view DatabaseLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// a-z, ä ö ü é ñ å ç to their capitals; every other byte, ß included, unchanged.
char UpperCase(char c);
std::string UpperCase(std::string_view text);

// 1 to 26 for A-Z after upper-casing, with Ä, Ö, Ü counting as A, O, U;
// 0 for every other character.
int SecondLetterIndex(char c);

// The first character of term upper-cased, Ä, Ö, Ü becoming A, O, U; a blank
// for an empty term. The result need not be a database letter.
char DatabaseLetterOf(std::string_view term);

bool IsDatabaseLetter(char letter);

// Upper-cased as the lookup compares, then Ä Ö Ü as AE OE UE and ß as SS:
// the spelling of a keyboard without them.
std::string FoldedSpelling(std::string_view text);

// A term field without the blanks and zero bytes that fill it.
std::string_view WithoutFill(std::string_view term);

// "WORTFIX" + letter + ".DBS"; nothing for a letter outside A-Z, so that no
// other character ever becomes part of a file name.
std::optional<std::string> DatabaseFileName(char letter);

}  // namespace wortfix

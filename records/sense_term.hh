// The terms of the records of one word, one record per meaning: the first
// (commonest) meaning carries the bare word, a further one the word, a blank
// and a short sense mark in parentheses, "Bank (Sitzmöbel)", where that fits.
// The database orders records by their word, so that the records of a word
// stand together in the order they were written, before longer terms.
#pragma once

#include <string>
#include <string_view>

namespace wortfix {

// The word of a term: what stands before " (" when the term (trailing
// blanks aside) ends with ")", otherwise the whole term.
std::string_view WordOfTerm(std::string_view term);

// Whether term is a record of word: word itself, or word " (" ... ")".
bool IsTermOfWord(std::string_view term, std::string_view word);

// "word (mark)".
std::string TermWithMark(std::string_view word, std::string_view mark);

}  // namespace wortfix

#include "records/sense_term.hh"

namespace wortfix {
namespace {

std::string_view WithoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::string_view WordOfTerm(std::string_view term)
{
    const auto trimmed = WithoutTrailingBlanks(term);
    if (trimmed.empty() || trimmed.back() != ')') return term;
    const auto open = trimmed.find(" (");
    if (open == 0 || open == std::string_view::npos) return term;
    return trimmed.substr(0, open);
}

bool IsTermOfWord(std::string_view term, std::string_view word)
{
    term = WithoutTrailingBlanks(term);
    return !word.empty() && (term == word || (term.starts_with(word) && term.substr(word.size()).starts_with(" (") &&
                                              term.back() == ')'));
}

std::string TermWithMark(std::string_view word, std::string_view mark)
{
    std::string term(word);
    term += " (";
    term += mark;
    term += ')';
    return term;
}

}  // namespace wortfix

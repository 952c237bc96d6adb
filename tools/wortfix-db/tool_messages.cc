#include "tools/wortfix-db/tool_messages.hh"

#include "base/visible_text.hh"

namespace wortfix {

int UsageError(std::string_view command, const std::string& mistake)
{
    std::cerr << "wortfix-db: " << VisibleText(mistake) << " (Hilfe: wortfix-db ";
    if (!command.empty()) std::cerr << command << " ";
    std::cerr << "--help)\n";
    return ExitWrongCall;
}

void Complain(const std::string& message) { std::cerr << "wortfix-db: " << VisibleText(message) << "\n"; }

std::string Echoed(std::string_view word)
{
    constexpr std::size_t EchoedCharacters = 40;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < word.size(); ++at) {
        // A character begins at every byte that does not continue one.
        if ((static_cast<unsigned char>(word[at]) & 0xC0) == 0x80) continue;
        if (++characters > EchoedCharacters) return std::string(word.substr(0, at)) + "…";
    }
    return std::string(word);
}

int ReportSourceProblems(const std::string& file, const std::vector<SourceProblem>& problems)
{
    for (const auto& problem : problems)
        std::cerr << VisibleText(file + ":" + std::to_string(problem.line_number) + ": " + problem.message) << "\n";
    std::cerr << "wortfix-db: " << problems.size() << " Fehler, nichts geschrieben\n";
    return ExitRefused;
}

}  // namespace wortfix

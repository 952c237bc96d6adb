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

int ReportSourceProblems(const std::string& file, const std::vector<SourceProblem>& problems)
{
    for (const auto& problem : problems)
        std::cerr << VisibleText(file + ":" + std::to_string(problem.line_number) + ": " + problem.message) << "\n";
    std::cerr << "wortfix-db: " << problems.size() << " Fehler, nichts geschrieben\n";
    return ExitRefused;
}

}  // namespace wortfix

// wortfix-thesaurus: turns a thesaurus file into the term list from which
// "wortfix-db build" makes the 26 database files.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/thesaurus/thesaurus_conversion.hh"

namespace {

constexpr std::string_view Usage =
    "Aufruf: wortfix-thesaurus EINGABE.dat [AUSGABE.tsv]\n"
    "\n"
    "Wandelt einen Thesaurus im Format \"Stichwort|Anzahl\" (erste Zeile die\n"
    "Kodierung UTF-8 oder ISO8859-1, je Bedeutung eine Zeile \"-|Wort|Wort|...\")\n"
    "in die Begriffsliste für \"wortfix-db build\" um: je Zeile Begriff, Tabulator\n"
    "und drei Erläuterungszeilen zu höchstens 27 Zeichen, UTF-8. Ohne AUSGABE\n"
    "wird auf die Standardausgabe geschrieben.\n";

int Fail(const std::string& message)
{
    std::cerr << "wortfix-thesaurus: " << message << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << Usage;
        return 0;
    }
    if (args.empty() || args.size() > 2 || (!args[0].empty() && args[0][0] == '-')) {
        std::cerr << Usage;
        return 2;
    }

    const std::string& input_name = args[0];
    std::ifstream input(input_name, std::ios::binary);
    if (!input) return Fail(input_name + ": kann nicht gelesen werden (" + std::strerror(errno) + ")");

    std::vector<wortfix::ThesaurusEntry> entries;
    try {
        entries = wortfix::ConvertThesaurus(input);
    } catch (const wortfix::ThesaurusFormatError& error) {
        return Fail(input_name + ": " + error.what());
    }
    const std::string source_name = std::filesystem::path(input_name).filename().string();

    if (args.size() == 1) {
        wortfix::WriteThesaurusTsv(std::cout, entries, source_name);
        std::cout.flush();
        if (!std::cout) return Fail("Standardausgabe: Schreibfehler");
        return 0;
    }
    const std::string& output_name = args[1];
    std::ofstream output(output_name, std::ios::binary | std::ios::trunc);
    if (!output) return Fail(output_name + ": kann nicht angelegt werden (" + std::strerror(errno) + ")");
    wortfix::WriteThesaurusTsv(output, entries, source_name);
    output.close();
    if (!output) return Fail(output_name + ": Schreibfehler (" + std::strerror(errno) + ")");
    return 0;
}

// wortfix-thesaurus: turns a thesaurus file into the term list from which
// "wortfix-db build" makes the 26 database files.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/thesaurus/thesaurus_conversion.hh"

namespace {

constexpr std::string_view Usage =
    "Aufruf: wortfix-thesaurus [--frequencies LISTE] [--sense-order DATEI] EINGABE [AUSGABE.tsv]\n"
    "\n"
    "Wandelt einen Thesaurus in die Begriffsliste für \"wortfix-db build\" um: je\n"
    "Bedeutung eines Worts eine Zeile aus Begriff, Tabulator und drei\n"
    "Erläuterungszeilen zu höchstens 27 Zeichen, UTF-8. EINGABE ist eine Datei im\n"
    "Format \"Stichwort|Anzahl\" (erste Zeile die Kodierung UTF-8 oder ISO8859-1, je\n"
    "Bedeutung eine Zeile \"-|Wort|Wort|...\") oder der Textexport von\n"
    "OpenThesaurus (je Bedeutung eine Zeile \"Wort;Wort;...\", #-Kommentare).\n"
    "Ohne AUSGABE wird auf die Standardausgabe geschrieben.\n"
    "\n"
    "  --frequencies LISTE   Worthäufigkeiten, ein Wort je Zeile, das häufigste\n"
    "                        zuerst: ordnet Synonyme und Bedeutungen\n"
    "  --sense-order DATEI   redaktionelle Wahl der gebräuchlichen Bedeutung,\n"
    "                        je Zeile \"Wort<TAB>Mitglied[<TAB>Mitglied...]\";\n"
    "                        Zeilen, die keine oder mehrere Bedeutungen treffen,\n"
    "                        werden gemeldet\n";

int Fail(const std::string& message)
{
    std::cerr << "wortfix-thesaurus: " << message << '\n';
    return 1;
}

int UsageError()
{
    std::cerr << Usage;
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << Usage;
        return 0;
    }
    std::optional<std::string> frequencies_name;
    std::optional<std::string> order_name;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--frequencies" || args[i] == "--sense-order") {
            if (i + 1 == args.size()) return UsageError();
            auto& name = args[i] == "--frequencies" ? frequencies_name : order_name;
            name = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            return UsageError();
        } else {
            names.push_back(args[i]);
        }
    }
    if (names.empty() || names.size() > 2) return UsageError();

    wortfix::RankingSources ranking;
    if (frequencies_name) {
        std::ifstream list(*frequencies_name, std::ios::binary);
        if (!list) return Fail(*frequencies_name + ": kann nicht gelesen werden (" + std::strerror(errno) + ")");
        ranking.frequencies = wortfix::WordFrequencies::Read(list);
    }
    if (order_name) {
        std::ifstream order(*order_name, std::ios::binary);
        if (!order) return Fail(*order_name + ": kann nicht gelesen werden (" + std::strerror(errno) + ")");
        ranking.order = wortfix::ReadSenseOrder(order);
    }

    const std::string& input_name = names[0];
    std::ifstream input(input_name, std::ios::binary);
    if (!input) return Fail(input_name + ": kann nicht gelesen werden (" + std::strerror(errno) + ")");

    wortfix::Conversion conversion;
    try {
        conversion = wortfix::ConvertThesaurus(input, ranking);
    } catch (const wortfix::ThesaurusFormatError& error) {
        return Fail(input_name + ": " + error.what());
    }
    for (const auto& problem : conversion.problems) Fail(*order_name + ": " + problem);
    const std::string source_name = std::filesystem::path(input_name).filename().string();

    if (names.size() == 1) {
        wortfix::WriteThesaurusTsv(std::cout, conversion.entries, source_name);
        std::cout.flush();
        if (!std::cout) return Fail("Standardausgabe: Schreibfehler");
        return 0;
    }
    const std::string& output_name = names[1];
    std::ofstream output(output_name, std::ios::binary | std::ios::trunc);
    if (!output) return Fail(output_name + ": kann nicht angelegt werden (" + std::strerror(errno) + ")");
    wortfix::WriteThesaurusTsv(output, conversion.entries, source_name);
    output.close();
    if (!output) return Fail(output_name + ": Schreibfehler (" + std::strerror(errno) + ")");
    return 0;
}

// Times the forgiving lookup of wortfix-db on the shipped data: the start-up
// (reading every term, opening the spelling dictionary) and each word of a
// list of a few hundred: direct terms, spellings without umlauts, inflected
// forms and misspellings, made from the terms themselves, and the common
// forms every user tries. Then the whole tool from process start for one
// direct hit, one forgiving word and the list on standard input.
//   forgiving_lookup_benchmark [data directory] [words]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/codepage.hh"
#include "tools/wortfix-db/dictionary_terms.hh"
#include "tools/wortfix-db/forgiving_lookup.hh"
#include "tools/wortfix-db/spelling_dictionary.hh"

namespace wortfix {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// count words (CP437) derived from every n-th term, round the four kinds.
std::vector<std::string> Words(const DictionaryTerms& terms, std::size_t count)
{
    std::vector<std::string> words;
    for (const char* common : {"Strasse", "Muell", "schoen", "Häuser", "Kinder", "schönsten", "Übungen", "ging",
                               "liefen", "Strase", "Haeuser", "Gärten", "Mütter", "aufgestanden"})
        words.push_back(Cp437(common));
    const auto& all = terms.All();
    const std::size_t step = std::max<std::size_t>(1, all.size() / count);
    for (std::size_t i = 0; words.size() < count && i < all.size(); i += step) {
        std::string word = all[i].shown;
        if (word.size() < 4 || word.find(' ') != std::string::npos) continue;
        switch (words.size() % 4) {
        case 0: break;                                                  // the term
        case 1: word = FoldedSpelling(word); break;                    // without umlauts and ß
        case 2: word += word.back() == 'e' ? "n" : "en"; break;          // an inflection, or a near word
        case 3: std::swap(word[word.size() / 2], word[word.size() / 2 + 1]); break;  // a typing slip
        }
        if (word.size() <= 19) words.push_back(word);
    }
    return words;
}

void PrintTimes(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (const double t : times) sum += t;
    std::printf("%-34s %5zu words  mean %7.2f  median %7.2f  p95 %7.2f  max %7.2f ms\n", what, times.size(),
                sum / static_cast<double>(times.size()), times[times.size() / 2], times[times.size() * 95 / 100],
                times.back());
}

double ToolMilliseconds(const std::string& command)
{
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        if (std::system(command.c_str()) == -1) return -1;
        best = std::min(best, Milliseconds(start));
    }
    return best;
}

}  // namespace
}  // namespace wortfix

int main(int argc, char** argv)
{
    using namespace wortfix;
    const std::string directory = argc > 1 ? argv[1] : WORTFIX_SHIPPED_DATA;
    const std::size_t count = argc > 2 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[2]))) : 400;

    auto start = Clock::now();
    const DictionaryTerms terms = DictionaryTerms::Load(directory);
    const double load = Milliseconds(start);
    start = Clock::now();
    const auto dictionary = SpellingDictionary::Open(SpellingDictionaryBase()).dictionary;
    const double open = Milliseconds(start);
    std::printf("data %s: %zu terms read in %.2f ms; spelling dictionary %s in %.2f ms\n", directory.c_str(),
                terms.All().size(), load, dictionary ? "opened" : "missing", open);

    const ForgivingLookup lookup(terms, [&] { return dictionary.get(); });
    const std::vector<std::string> words = Words(terms, count);
    std::vector<double> all, by_kind[4];
    int found[4] = {};
    for (const std::string& word : words) {
        start = Clock::now();
        ForgivingMatch match = lookup.Find(word);
        if (match.terms.empty()) match = lookup.Suggest(word);
        const double took = Milliseconds(start);
        all.push_back(took);
        by_kind[static_cast<int>(match.kind)].push_back(took);
        if (!match.terms.empty()) ++found[static_cast<int>(match.kind)];
    }
    PrintTimes("whole forgiving lookup", all);
    const char* names[] = {"direct", "spelling", "base form", "suggestion (or none)"};
    for (int k = 0; k < 4; ++k)
        if (!by_kind[k].empty()) PrintTimes(names[k], by_kind[k]);
    std::printf("found: %d direct, %d spelling, %d base form, %d with suggestions\n", found[0], found[1], found[2],
                found[3]);

    // The tool as a shell runs it, best of five, output thrown away.
    std::ofstream list("forgiving_lookup_words.txt");
    for (const std::string& word : words) list << Cp437ToUtf8(word) << '\n';
    list.close();
    const std::string tool = std::string("'") + WORTFIX_DB_BINARY + "' lookup --dir '" + directory + "' ";
    const double direct = ToolMilliseconds(tool + "Haus >/dev/null 2>&1");
    const double exact = ToolMilliseconds(tool + "--exact Haus >/dev/null 2>&1");
    const double spelling = ToolMilliseconds(tool + "Strasse >/dev/null 2>&1");
    const double forgiving = ToolMilliseconds(tool + "Häuser >/dev/null 2>&1");
    const double batch = ToolMilliseconds(tool + "- <forgiving_lookup_words.txt >/dev/null 2>&1");
    std::printf("wortfix-db lookup Haus (direct hit)          %8.2f ms\n", direct);
    std::printf("wortfix-db lookup --exact Haus               %8.2f ms\n", exact);
    std::printf("wortfix-db lookup Strasse (terms read)       %8.2f ms\n", spelling);
    std::printf("wortfix-db lookup Häuser (and the dictionary)%8.2f ms\n", forgiving);
    std::printf("wortfix-db lookup - (%zu words)             %8.2f ms, %.2f ms a word\n", words.size(), batch,
                batch / static_cast<double>(words.size()));
    return 0;
}

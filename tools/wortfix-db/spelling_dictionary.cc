#include "tools/wortfix-db/spelling_dictionary.hh"

#include <hunspell/hunspell.hxx>

#include <fstream>

#include "base/settings.hh"

namespace wortfix {

std::unique_ptr<SpellingDictionary> SpellingDictionary::Open(const std::filesystem::path& base)
{
    const std::string affixes = base.string() + ".aff";
    const std::string words = base.string() + ".dic";
    // Hunspell reports missing files only on its error output and then knows
    // no word; the files are checked first.
    if (!std::ifstream(affixes).good() || !std::ifstream(words).good()) return nullptr;
    auto hunspell = std::make_unique<Hunspell>(affixes.c_str(), words.c_str());
    if (hunspell->get_dict_encoding() != "UTF-8") return nullptr;
    return std::unique_ptr<SpellingDictionary>(new SpellingDictionary(std::move(hunspell)));
}

SpellingDictionary::SpellingDictionary(std::unique_ptr<Hunspell> hunspell) : hunspell_(std::move(hunspell)) {}

SpellingDictionary::~SpellingDictionary() = default;

std::vector<std::string> SpellingDictionary::Stems(std::string_view word) const
{
    return hunspell_->stem(std::string(word));
}

std::filesystem::path SpellingDictionaryBase()
{
    SettingsReader settings;
    return settings.Text("WORTFIX_SPELLING_DICTIONARY", WORTFIX_SPELLING_DICTIONARY);
}

}  // namespace wortfix

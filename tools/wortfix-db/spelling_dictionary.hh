// The German spelling dictionary of the system (hunspell's de_DE): its two
// files checked before anything reads them, and the dictionary opened only
// when a lookup without a base-form table needs it: the stems it knows for a
// word form.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace wortfix {

// The largest files a spelling dictionary plausibly has; the German one is
// about 20 KB and 1 MB.
inline constexpr std::uintmax_t LargestAffixFile = 16u << 20;
inline constexpr std::uintmax_t LargestWordFile = 256u << 20;

// Why the file at path cannot be a dictionary file of at most largest
// bytes, in words (missing, not a regular file, empty, too large), or
// nothing when it can.
std::optional<std::string> UnusableDictionaryFile(const std::filesystem::path& path, std::uintmax_t largest);

// The whole file, read without blocking on it, when UnusableDictionaryFile
// finds nothing wrong with it; else nothing, and the reason in problem.
std::optional<std::string> ReadDictionaryFile(const std::filesystem::path& path, std::string& problem);

// problem, from the above, with what follows from it for a lookup.
std::string WithoutBaseFormsText(const std::string& problem);

// Where the stems of a word form come from: the dictionary itself, or the
// base-form table made from it.
class WordStems {
public:
    virtual ~WordStems() = default;
    // The stems of word (UTF-8) as the dictionary gives them.
    virtual std::vector<std::string> Stems(std::string_view word) const = 0;
};

class SpellingDictionary : public WordStems {
public:
    // The dictionary's two files are base + ".aff" and base + ".dic";
    // nothing, and the reason in problem, when either cannot be used.
    static std::unique_ptr<SpellingDictionary> Open(const std::filesystem::path& base, std::string& problem);
    static std::unique_ptr<SpellingDictionary> Open(const std::filesystem::path& base);
    ~SpellingDictionary() override;

    // The stems the dictionary gives for word (UTF-8), itself among them when
    // it lists the form as a word of its own; empty for an unknown word.
    std::vector<std::string> Stems(std::string_view word) const override;

private:
    explicit SpellingDictionary(std::unique_ptr<Hunspell> hunspell);

    std::unique_ptr<Hunspell> hunspell_;
};

// Where the system keeps the dictionary: WORTFIX_SPELLING_DICTIONARY, else
// the place the distribution's package installs it.
std::filesystem::path SpellingDictionaryBase();

}  // namespace wortfix

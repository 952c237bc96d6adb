#include "tools/wortfix-db/spelling_dictionary.hh"

#include <hunspell/hunspell.hxx>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/error_text.hh"
#include "base/settings.hh"
#include "records/regular_file.hh"

namespace wortfix {

namespace {

// Far beyond any: the German one takes about a megabyte.
constexpr std::uintmax_t LargestDictionaryBytes = std::uintmax_t{64} << 20;

// What keeps file from being a part of the dictionary, in words after its
// name; empty when it is usable.
std::string UnusablePart(const std::string& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        if (errno == ENOENT) return "fehlt; Grundformen nur nach Endungen (Paket hunspell-de-de installieren)";
        return "kann nicht gelesen werden: " + ErrorCauseText(errno) + "; Grundformen nur nach Endungen";
    }
    constexpr std::string_view Remedy = "; Grundformen nur nach Endungen (WORTFIX_SPELLING_DICTIONARY prüfen)";
    if (!S_ISREG(status.st_mode)) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::canonical(file, error);
        const std::string kind = NonRegularKind(error ? std::filesystem::path(file) : target);
        return "ist " + (kind.empty() ? std::string("keine Datei") : kind) + ", keine gewöhnliche Datei" +
               std::string(Remedy);
    }
    if (static_cast<std::uintmax_t>(status.st_size) > LargestDictionaryBytes)
        return "ist " + std::to_string(static_cast<std::uintmax_t>(status.st_size) >> 20) +
               " MiB groß, zu groß für ein Rechtschreibwörterbuch" + std::string(Remedy);
    if (::access(file.c_str(), R_OK) != 0)
        return "kann nicht gelesen werden: " + ErrorCauseText(errno) + "; Grundformen nur nach Endungen";
    return {};
}

}  // namespace

std::string UnusableDictionaryFile(const std::string& file)
{
    const std::string unusable = UnusablePart(file);
    return unusable.empty() ? unusable : "Das Rechtschreibwörterbuch " + file + " " + unusable;
}

std::optional<std::string> ReadDictionaryFile(const std::string& file, std::string& problem)
{
    problem = UnusableDictionaryFile(file);
    if (!problem.empty()) return std::nullopt;
    // Checked again on the open file, so that nothing put there since is
    // read; a FIFO opened without blocking blocks no read either.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uintmax_t>(status.st_size) > LargestDictionaryBytes) {
        if (fd >= 0) ::close(fd);
        problem = "Das Rechtschreibwörterbuch " + file + " kann nicht gelesen werden; Grundformen nur nach Endungen";
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

SpellingDictionaryOpening SpellingDictionary::Open(const std::filesystem::path& base)
{
    const std::string affixes = base.string() + ".aff";
    const std::string words = base.string() + ".dic";
    // Hunspell reports unusable files only on its error output and then
    // knows no word; the files are checked first.
    for (const std::string& file : {words, affixes})
        if (std::string unusable = UnusableDictionaryFile(file); !unusable.empty()) return {nullptr, std::move(unusable)};
    auto hunspell = std::make_unique<Hunspell>(affixes.c_str(), words.c_str());
    if (hunspell->get_dict_encoding() != "UTF-8")
        return {nullptr, "Das Rechtschreibwörterbuch " + words +
                             " ist nicht in UTF-8; Grundformen nur nach Endungen (WORTFIX_SPELLING_DICTIONARY prüfen)"};
    return {std::unique_ptr<SpellingDictionary>(new SpellingDictionary(std::move(hunspell))), {}};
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

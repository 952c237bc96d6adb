// The shell on the headless screen in a fresh data directory, with small
// databases and the full-text search run from a drawn search screen.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "dictionary/full_text_search.hh"
#include "dictionary/search_screen.hh"
#include "tests/support/screen_dump.hh"
#include "tests/support/shell_fixture.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {

// Records 1-100 blank but for the header, entries (UTF-8 texts) at the
// records given; the file ends with the last of them.
struct SmallDatabase {
    std::string header;  // the private start as text; blank for none
    std::map<RecordNumber, std::array<std::string, 4>> entries;

    std::string Bytes() const
    {
        std::string bytes;
        const RecordNumber last = entries.empty() ? 100 : entries.rbegin()->first;
        for (RecordNumber n = 1; n <= last; ++n) {
            const auto found = entries.find(n);
            if (n == 27) bytes += RecordBytes(header);
            else if (found == entries.end()) bytes += RecordBytes("");
            else {
                const auto& e = found->second;
                bytes += RecordBytes(Cp437(e[0]), Cp437(e[1]), Cp437(e[2]), Cp437(e[3]));
            }
        }
        return bytes;
    }
};

struct FullTextFixture : ShellFixture {
    TemporaryDirectory directory;
    std::filesystem::path previous = std::filesystem::current_path();

    void SetUp() override
    {
        ShellFixture::SetUp();
        std::filesystem::current_path(directory.path());
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    void Write(char letter, const SmallDatabase& database)
    {
        WriteBytes(directory / (std::string("WORTFIX") + letter + ".DBS"), database.Bytes());
    }
    bool Exists(char letter) const
    {
        return std::filesystem::exists(directory / (std::string("WORTFIX") + letter + ".DBS"));
    }

    // The search screen as the lookup leaves it, then the full-text search
    // for key (UTF-8, upper-cased as the term entry does).
    Feature RunFullText(const std::string& key)
    {
        search.state.SearchKey = Cp437(key);
        search.state.KeyLength = static_cast<int>(search.state.SearchKey.size());
        OpenSearchScreen(program);
        return FullTextSearch(program);
    }
};

// The hit window with its frame, rows 7 to 14, columns 25 to 53.
inline constexpr ScreenRect HitWindowArea{7, 25, 8, 29};
// The three status cells, row 17, columns 43 to 69.
inline constexpr ScreenRect StatusArea{17, 43, 1, 27};

}  // namespace wortfix

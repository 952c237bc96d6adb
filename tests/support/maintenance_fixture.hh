// The shell on the headless screen, working in a fresh directory as the
// program works in its data directory, with small databases built from a few
// records.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/shell_fixture.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {

// A database: 26 index records and the reserved records blank, the header
// naming the first private record, the master entries from record 101 on,
// then the private ones. Terms are CP437.
inline std::string DatabaseBytes(const std::vector<std::string>& master, const std::vector<std::string>& own)
{
    std::string bytes;
    for (int r = 1; r <= 100; ++r)
        bytes += r == 27 ? RecordBytes(std::to_string(101 + master.size())) : RecordBytes("");
    for (const std::string& term : master) bytes += RecordBytes(term, "Stamm " + term, "zweite Zeile", "dritte Zeile");
    for (const std::string& term : own) bytes += RecordBytes(term, "Privat " + term, "", "");
    return bytes;
}

// The records first to last of bytes, as a file holds them.
inline std::string RecordsOf(const std::string& bytes, int first, int last)
{
    return bytes.substr(static_cast<std::size_t>(first - 1) * 100, static_cast<std::size_t>(last - first + 1) * 100);
}

struct MaintenanceFixture : ShellFixture {
    TemporaryDirectory directory;
    std::filesystem::path previous = std::filesystem::current_path();

    void SetUp() override
    {
        ShellFixture::SetUp();
        std::filesystem::current_path(directory.path());
        shell.export_directory = directory.path();
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    std::filesystem::path Database(char letter) const
    {
        return directory / (std::string("WORTFIX") + letter + ".DBS");
    }
    std::string DatabaseFile(char letter) const { return ReadBytes(Database(letter)); }

    // The names of the files in the working directory, sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The tones of that frequency and length that were played.
    int TonesOf(double frequency, double ticks) const
    {
        int count = 0;
        for (const RecordedTone& tone : speaker.tones) count += tone.frequency == frequency && tone.ticks == ticks;
        return count;
    }
};

}  // namespace wortfix

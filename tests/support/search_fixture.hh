// The shell fixture working in a fresh data directory, with a builder for
// small database files: index groups, header and entries at chosen records.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "records/entry_record.hh"
#include "records/record_file.hh"
#include "tests/support/shell_fixture.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {

// Records not given are blank; the file ends with the highest record given.
class FixtureDatabase {
public:
    // k: second-letter number; the three index numbers as text, so that
    // damaged values can be written too.
    FixtureDatabase& Group(int k, const std::string& first, const std::string& last, const std::string& third = "1")
    {
        records_[k] = RecordBytes("", first, last, third);
        return *this;
    }
    FixtureDatabase& Header(const std::string& private_start)
    {
        records_[27] = RecordBytes(private_start);
        return *this;
    }
    // UTF-8 texts, stored as CP437.
    FixtureDatabase& Entry(RecordNumber n, const std::string& term, const std::string& line1 = "",
                           const std::string& line2 = "", const std::string& line3 = "")
    {
        records_[n] = RecordBytes(Cp437(term), Cp437(line1), Cp437(line2), Cp437(line3));
        return *this;
    }
    // Entries first, first + 1, ... with the terms given.
    FixtureDatabase& Entries(RecordNumber first, const std::vector<std::string>& terms)
    {
        for (const std::string& term : terms) Entry(first++, term, term + " 1", term + " 2", term + " 3");
        return *this;
    }
    // Writes WORTFIX + letter + .DBS into the current directory.
    void Write(char letter) const
    {
        std::string bytes;
        const RecordNumber last = records_.empty() ? 0 : records_.rbegin()->first;
        for (RecordNumber n = 1; n <= last; ++n) {
            const auto found = records_.find(n);
            bytes += found == records_.end() ? std::string(EntryRecordLength, ' ') : found->second;
        }
        WriteBytes(std::string("WORTFIX") + letter + ".DBS", bytes);
    }

private:
    std::map<RecordNumber, std::string> records_;
};

// Database H in the current directory: group HA (records 101-108) and HE
// (109-112), the private library from record 113 on with a term of the
// master part again.
inline void WriteHouseDatabase()
{
    FixtureDatabase()
        .Group(1, "101", "108", "8")
        .Group(5, "109", "112", "4")
        .Header("113")
        .Entries(101, {"Haar", "Hals", "Haus", "hausbacken", "HAUSTÜR", "Hausboot", "Hausrat", "Haut"})
        .Entries(109, {"Heck", "Heim", "Held", "Hemd"})
        .Entries(113, {"Haus", "Heu", "Hausmeister", "Hautarzt"})
        .Write('H');
}

struct SearchFixture : ShellFixture {
    TemporaryDirectory directory;
    std::filesystem::path previous_directory = std::filesystem::current_path();

    void SetUp() override
    {
        ShellFixture::SetUp();
        std::filesystem::current_path(directory.path());
    }
    void TearDown() override { std::filesystem::current_path(previous_directory); }

    // What the user sees at one wait of the browser or the end window.
    struct Seen {
        RecordNumber scan = 0;
        int selected = 0;
        std::string bar;          // the term under the bar, 19 columns
        std::string code;         // the code cell, 7 columns
        std::string action;       // the action cell, 8 columns
        std::string bank;         // the bank cell, 10 columns
        bool end_window = false;  // " --- Schnellsuche  ist  beendet --- "
    };
    std::vector<Seen> seen;

    Seen Look() const
    {
        Seen now;
        now.scan = search.state.ScanPosition;
        now.selected = search.list.SelectedIndex;
        now.bar = Cp437ToUtf8(RowText(4 + now.selected, 11, 19));
        now.code = Cp437ToUtf8(RowText(17, 63, 7));
        now.action = Cp437ToUtf8(RowText(17, 54, 8));
        now.bank = Cp437ToUtf8(RowText(17, 43, 10));
        now.end_window = RowText(7, 26, 36) == " --- Schnellsuche  ist  beendet --- ";
        return now;
    }

    // A step that notes what is seen, then presses key.
    Step Then(const KeyCode& key)
    {
        return [this, key](HeadlessTerminal& t) {
            seen.push_back(Look());
            t.PushKey(key);
        };
    }
    static Step Type(const std::string& utf8)
    {
        return [utf8](HeadlessTerminal& t) { t.PushText(Cp437(utf8)); };
    }
};

}  // namespace wortfix

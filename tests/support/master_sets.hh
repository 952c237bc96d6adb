// Two small invented master sets, "old" and "new" (changed explanations,
// removed and added terms), what a user does to a directory filled from the
// old one, and the records an update to the new one must leave: shared by
// the record layer's tests and the end-to-end tests of the update.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "records/entry_record.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {

// Lines of the data tool's build input: term<TAB>line1<TAB>line2<TAB>line3.
inline const std::string OldMasterSource =
    "Anker\thält das Schiff\tam Grund\n"
    "Apfel\tFrucht des\tApfelbaums\n"
    "Birne\tFrucht\t(alt)\n"
    "Dach\toberer Abschluss\teines Hauses\n"
    "Hase\tLangohr\n"
    "Haus\tGebäude\tzum Wohnen\n"
    "Hut\tKopfbedeckung\n"
    "Zaun\tGrenze aus Latten\n";

// Birne and Haus explained anew, Dach and Zaun gone, Ampel and Zebra added.
inline const std::string NewMasterSource =
    "Ampel\tregelt den Verkehr\n"
    "Anker\thält das Schiff\tam Grund\n"
    "Apfel\tFrucht des\tApfelbaums\n"
    "Birne\tFrucht des\tBirnbaums\n"
    "Hase\tLangohr\n"
    "Haus\tGebäude\tzum Wohnen\tund Arbeiten\n"
    "Hut\tKopfbedeckung\n"
    "Zebra\tgestreiftes Pferd\n";

// Added by the user to the old set, in this order (UTF-8).
struct UserEntry {
    std::string term;
    std::string line1;
};
inline const std::vector<UserEntry> UserPrivateEntries = {{"Hausboot", "schwimmt"}, {"Quelle", "Ursprung"}};

// The first explanation line the user writes over a master entry: Haus is
// explained anew in the new set as well (the user's line wins), Dach is gone
// from it (the correction becomes a private entry), Hut is unchanged.
inline const std::vector<UserEntry> UserCorrections = {
    {"Haus", "Heim und Herd"}, {"Dach", "Schutz von oben"}, {"Hut", "auf dem Kopf"}};

// The new set with the corrections applied, each keeping its old second and
// third lines: the master part every updated database must hold.
inline const std::string UpdatedMasterSource =
    "Ampel\tregelt den Verkehr\n"
    "Anker\thält das Schiff\tam Grund\n"
    "Apfel\tFrucht des\tApfelbaums\n"
    "Birne\tFrucht des\tBirnbaums\n"
    "Hase\tLangohr\n"
    "Haus\tHeim und Herd\tzum Wohnen\n"
    "Hut\tauf dem Kopf\n"
    "Zebra\tgestreiftes Pferd\n";

// The private libraries after the update, by letter, in their order: the
// user's entries, then the correction whose term is gone (UTF-8 fields).
inline const std::map<char, std::vector<std::vector<std::string>>> UpdatedPrivateEntries = {
    {'D', {{"Dach", "Schutz von oben", "eines Hauses", ""}}},
    {'H', {{"Hausboot", "schwimmt", "", ""}}},
    {'Q', {{"Quelle", "Ursprung", "", ""}}},
};

// The 26 database files of a directory by name (missing ones empty).
inline std::map<std::string, std::string> DatabaseSnapshot(const std::filesystem::path& directory)
{
    std::map<std::string, std::string> files;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string name = std::string("WORTFIX") + letter + ".DBS";
        files[name] = ReadBytes(directory / name);
    }
    return files;
}

// Records of one file, numbered from 1, as "n: bytes" lines where they
// differ, for a failure message that names them.
inline std::string RecordDifferences(const std::string& name, const std::string& expected, const std::string& actual)
{
    std::string report;
    const std::size_t records = std::max(expected.size(), actual.size()) / EntryRecordLength;
    for (std::size_t n = 0; n < records; ++n) {
        const std::string want = n * 100 < expected.size() ? expected.substr(n * 100, 100) : "(keiner)";
        const std::string got = n * 100 < actual.size() ? actual.substr(n * 100, 100) : "(keiner)";
        if (want != got) report += name + " Satz " + std::to_string(n + 1) + ": erwartet [" + want + "], ist [" + got + "]\n";
    }
    if (expected.size() != actual.size())
        report += name + ": " + std::to_string(expected.size()) + " statt " + std::to_string(actual.size()) + " Bytes\n";
    return report;
}

inline std::string SnapshotDifferences(const std::map<std::string, std::string>& expected,
                                       const std::map<std::string, std::string>& actual)
{
    std::string report;
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        report += RecordDifferences(name, bytes, found == actual.end() ? std::string() : found->second);
    }
    return report;
}

}  // namespace wortfix

// Which master data a data directory was filled from: the stamp file beside
// its databases (the program's version, a checksum of each installed
// database and of each of its master records), the checksums of an
// installed master set, and the choice to keep the old data for now.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_file.hh"

namespace wortfix {

// The stamp in the data directory; hidden, so that a fill never copies one.
inline constexpr const char* DataStampFileName = ".wortfix-stamp";

// 64-bit FNV-1a.
std::uint64_t DataChecksum(std::string_view bytes);
// The checksum a stamp keeps of one master record (100 bytes).
std::uint32_t RecordChecksum(std::string_view record);

// One master database as a stamp knows it: the checksum of the whole
// installed file and of each master record, in record order from 101.
struct StampedDatabase {
    std::uint64_t file_checksum = 0;
    std::vector<std::uint32_t> records;

    bool operator==(const StampedDatabase&) const = default;
};

// The installed master data: the 26 databases (what their headers say is
// master: records 1 to the private start - 1) and the information lines.
struct MasterSet {
    std::array<std::string, 26> databases;  // whole files
    std::optional<std::string> info_lines;  // WORTFIX0.DBS, when installed
    std::array<StampedDatabase, 26> stamped;
    // Over the 26 file checksums and the information lines: the set's name.
    std::uint64_t checksum = 0;
};

// Reads the installed master set from directory; nothing when a database is
// missing or its master part cannot be told (installed data incomplete or
// damaged: no update is offered from it). Throws FileError when a file that
// is there cannot be read.
std::optional<MasterSet> ReadMasterSet(const std::filesystem::path& directory);

// The records 1 to (first private record - 1) of a database file as it was
// installed: its header names where its private part would begin.
RecordNumber MasterRecordsEnd(std::string_view file);

struct DataStamp {
    std::string version;  // of the program that wrote the stamp
    // The master set the databases were filled from; nothing when that
    // cannot be told (a directory of an older version that resembles no
    // installed set).
    std::optional<std::uint64_t> origin;
    std::array<StampedDatabase, 26> databases;
    // The installed set whose update the user declined: not offered again
    // until the installed data change.
    std::optional<std::uint64_t> declined;

    bool operator==(const DataStamp&) const = default;
};

DataStamp StampOf(const MasterSet& master, std::string version);

// The stamp as text, and back; nothing for a text that is no stamp.
std::string StampText(const DataStamp& stamp);
std::optional<DataStamp> ParseStamp(std::string_view text);

// What stands under the stamp's name in a data directory.
struct StampReading {
    std::optional<DataStamp> stamp;  // a stamp read whole
    // Not empty when something is there that is no readable stamp, as the
    // end of a German sentence about it: "ist leer", "ist abgeschnitten oder
    // verändert", "ist eine symbolische Verknüpfung", "lässt sich nicht
    // lesen: …". Nothing that is not a regular file is opened.
    std::string damage;
    // A directory under the name: no new stamp can be put in its place.
    bool replaceable = true;
};

StampReading ReadDataStampFile(const std::filesystem::path& directory);

// The stamp of directory; nothing when there is none or it cannot be read
// as one (ReadDataStampFile tells which).
std::optional<DataStamp> ReadDataStamp(const std::filesystem::path& directory);
// Only the head of the stamp (version, origin, declined set; no databases):
// what the offer at start needs, read without the per-record lines; nothing
// for a stamp that cannot be read.
std::optional<DataStamp> ReadDataStampHead(const std::filesystem::path& directory);

// "Der Stempel DIR/.wortfix-stamp ist leer; …": a damaged stamp, and what the
// update does about it.
std::string DamagedStampText(const std::filesystem::path& directory, const std::string& damage);

// The name of the installed set (MasterSet::checksum) without reading it
// whole where that can be avoided: data_directory keeps, in a small file of
// its own, the name it last computed together with the sizes, times and
// inodes of the installed files; while those stand unchanged, the name is
// taken from there. Nothing when the installed set is incomplete. A cache
// that cannot be written is no error: the name is then computed each time.
std::optional<std::uint64_t> InstalledSetName(const std::filesystem::path& installed,
                                              const std::filesystem::path& data_directory);
inline constexpr const char* InstalledSetCacheName = ".wortfix-installed";

// Writes the stamp atomically and syncs the directory.
void WriteDataStamp(const std::filesystem::path& directory, const DataStamp& stamp);

}  // namespace wortfix

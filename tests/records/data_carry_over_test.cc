// The carry-over as a function of bytes: the user's files, the stamp they
// were filled from and the new master set give the new files, with no file
// read or written.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "records/data_carry_over.hh"
#include "records/data_stamp.hh"
#include "records/entry_record.hh"
#include "tests/support/master_sets.hh"
#include "tests/support/temporary_directory.hh"
#include "tools/wortfix-db/database_builder.hh"
#include "tools/wortfix-db/source_text.hh"

namespace wortfix {
namespace {

// The database of letter as the build lays it out from source, with no
// private library.
std::string MasterDatabase(std::string_view source, char letter)
{
    return LayoutDatabase(source, IndexEntrySource(source).by_letter[static_cast<std::size_t>(letter - 'A')], {});
}

TEST(CarryOver, ADamagedHeaderIsRefusedAndAShortFileOfPrivateEntriesKeptWhole)
{
    const std::string master = MasterDatabase("Haus\tGebäude\n", 'H');
    std::string damaged = master;
    damaged.replace(26 * 100, 19, FitField("17", 19));
    EXPECT_FALSE(CarryOverDatabase(damaged, nullptr, master).problem.empty());

    // Created empty by the program and appended to: every record is the user's.
    const std::string short_file = RecordBytes("Hummel", "summt") + RecordBytes("Horn", "blasen");
    const CarriedDatabase carried = CarryOverDatabase(short_file, nullptr, master);
    EXPECT_TRUE(carried.problem.empty());
    EXPECT_EQ(carried.file, master + short_file);
    EXPECT_EQ(carried.private_entries, 2);
}

TEST(CarryOver, TheNthRecordOfATermGoesToTheNthOfItInTheNewData)
{
    const std::string old_master = MasterDatabase("Bank\tSitz\nBank\tGeldhaus\nBar\tKneipe\n", 'B');
    const std::string new_master = MasterDatabase("Bank\tSitzmöbel\nBank\tKreditinstitut\n", 'B');
    StampedDatabase stamped;
    for (RecordNumber n = 101; n <= 103; ++n) stamped.records.push_back(RecordChecksum(old_master.substr((n - 1) * 100, 100)));
    std::string user = old_master;
    user.replace(101 * 100 + 19, 27, FitField("Sparkasse", 27));  // the second Bank
    user.replace(102 * 100 + 19, 27, FitField("Theke", 27));      // Bar, gone
    const CarriedDatabase carried = CarryOverDatabase(user, &stamped, new_master);
    std::string expected = new_master;
    expected.replace(101 * 100 + 19, 27, FitField("Sparkasse", 27));
    expected += RecordBytes("Bar", "Theke");
    EXPECT_EQ(RecordDifferences("B", expected, carried.file), "");
    EXPECT_EQ(carried.corrections, 1);
    EXPECT_EQ(carried.corrections_private, 1);
}

std::string Record(std::string_view file, RecordNumber n)
{
    return std::string(file.substr(static_cast<std::size_t>(n - 1) * 100, 100));
}

StampedDatabase StampedMasterRecords(std::string_view file)
{
    StampedDatabase stamped;
    stamped.file_checksum = DataChecksum(file);
    for (RecordNumber n = 101; n < MasterRecordsEnd(file); ++n) stamped.records.push_back(RecordChecksum(Record(file, n)));
    return stamped;
}

std::string WithLine1(std::string file, RecordNumber n, std::string_view line1)
{
    file.replace(static_cast<std::size_t>(n - 1) * 100 + 19, 27, FitField(line1, 27));
    return file;
}

// Three records share the term Bank in the old set and two in the new one.
// The user corrected the first and the third and added a private entry: the
// first correction goes to the first Bank of the new set; the third has no
// third Bank to go to and is kept as a private entry, after the user's own.
TEST(CarryOverSet, RecordsSharingATermAreCarriedByTheirOccurrence)
{
    const std::string old_b = MasterDatabase("Bank\tSitz\nBank\tGeldhaus\nBank\tUfer\nBus\tfährt\n", 'B');
    const std::string new_b = MasterDatabase("Bank\tSitzmöbel\nBank\tKreditinstitut\nBus\tfährt oft\n", 'B');
    const std::string old_h = MasterDatabase("Haus\tGebäude\n", 'H');
    const std::string new_h = MasterDatabase("Haus\tGebäude\tzum Wohnen\n", 'H');
    MasterSet installed;
    installed.databases[1] = new_b;
    installed.databases[7] = new_h;
    DataStamp filled_from;
    filled_from.origin = 1;
    filled_from.databases[1] = StampedMasterRecords(old_b);
    filled_from.databases[7] = StampedMasterRecords(old_h);
    std::array<std::string, 26> users;
    users[1] = WithLine1(WithLine1(old_b, 101, "Parkbank"), 103, "Sandbank") + RecordBytes("Bankett", "Festmahl");
    users[7] = old_h;

    const CarriedSet carried = CarryOverSet(&filled_from, users, installed);
    ASSERT_TRUE(carried.problems.empty());
    EXPECT_EQ(RecordDifferences("B",
                                WithLine1(new_b, 101, "Parkbank") + RecordBytes("Bankett", "Festmahl") +
                                    RecordBytes("Bank", "Sandbank"),
                                carried.databases[1].file),
              "");
    EXPECT_EQ(carried.databases[7].file, new_h) << "the unchanged H takes the new master part";
    EXPECT_EQ(carried.databases[0].file, "") << "an empty database stays empty";
    EXPECT_EQ(carried.private_entries, 1);
    EXPECT_EQ(carried.corrections, 1);
    EXPECT_EQ(carried.corrections_private, 1);
}

// Without a stamp, a master part that holds the new set's terms in their
// places counts as filled from it: each record that differs is the user's
// correction of the record of the same place, the second Bank included.
TEST(CarryOverSet, WithoutAStampRecordsSharingATermAreCorrectedInTheirPlaces)
{
    const std::string new_b = MasterDatabase("Bank\tSitzmöbel\nBank\tKreditinstitut\nBus\tfährt oft\n", 'B');
    MasterSet installed;
    installed.databases[1] = new_b;
    std::array<std::string, 26> users;
    users[1] = WithLine1(new_b, 102, "Sparkasse");
    const CarriedSet carried = CarryOverSet(nullptr, users, installed);
    ASSERT_TRUE(carried.problems.empty());
    EXPECT_EQ(RecordDifferences("B", users[1], carried.databases[1].file), "");
    EXPECT_EQ(carried.corrections, 1);
    EXPECT_EQ(carried.corrections_private, 0);
}

TEST(CarryOverSet, ADatabaseWhosePrivateLibraryCannotBeToldIsNamedAsAProblem)
{
    MasterSet installed;
    installed.databases[7] = MasterDatabase("Haus\tGebäude\n", 'H');
    std::array<std::string, 26> users;
    users[7] = installed.databases[7];
    users[7].replace(26 * 100, 19, FitField("17", 19));
    const CarriedSet carried = CarryOverSet(nullptr, users, installed);
    ASSERT_EQ(carried.problems.size(), 1u);
    EXPECT_TRUE(carried.problems[0].starts_with("WORTFIXH.DBS: Satz 27 nennt 17")) << carried.problems[0];
    EXPECT_NE(carried.problems[0].find("Bitte die Datei sichern"), std::string::npos) << carried.problems[0];
}

TEST(CarryOver, AnUndoTakesAlongThePrivateEntriesAddedSinceTheUpdate)
{
    const std::string master = MasterDatabase("Haus\tGebäude\n", 'H');
    std::string restored = master + RecordBytes("Hummel", "summt");
    const std::string current = master + RecordBytes("Hummel", "summt") + RecordBytes("Horn", "blasen");
    EXPECT_EQ(CarryNewPrivateEntries(current, restored), 1);
    EXPECT_EQ(restored, current);
}

}  // namespace
}  // namespace wortfix

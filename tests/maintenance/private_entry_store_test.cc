// Adding to the private library from other processes: an append killed at
// any moment, and two programs adding to one letter at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>

#include "records/private_library.hh"
#include "tests/support/temporary_directory.hh"

namespace wortfix {
namespace {

std::string Tag(int process, int i) { return std::to_string(process) + ":" + std::to_string(i); }
EntryRecord TaggedEntry(const std::string& tag) { return {"Kind" + tag, tag, tag, tag}; }

// Appends entries tagged process:0, process:1, ... through the record layer
// as the form stores them, until killed or `count` are stored; writes one
// byte to `ready` before the first, or with `ready_after_first` after it.
[[noreturn]] void AddInChild(const std::filesystem::path& directory, int process, int count, int ready,
                             bool ready_after_first = false)
{
    int status = 0;
    try {
        DatabaseFiles files(directory);
        if (!ready_after_first && ::write(ready, "x", 1) != 1) ::_exit(5);
        for (int i = 0; i < count; ++i) {
            if (!AddPrivateEntry(files, TaggedEntry(Tag(process, i)))) ::_exit(4);
            if (ready_after_first && i == 0 && ::write(ready, "x", 1) != 1) ::_exit(5);
        }
    } catch (...) {
        status = 3;
    }
    ::_exit(status);
}

// What a database holds below its entries: the reserved part laid down by
// the first append.
std::string ReservedPart()
{
    std::string bytes;
    for (RecordNumber r = 1; r < FirstDataRecord; ++r) bytes += RecordBytes(r == HeaderRecord ? "101" : "");
    return bytes;
}

// The entries of a database from record 101 on, grouped by process in the
// order they stand; every record must be one whole tagged entry.
std::map<int, std::vector<int>> EntriesByProcess(const std::string& bytes)
{
    std::map<int, std::vector<int>> entries;
    for (std::size_t at = ReservedPart().size(); at < bytes.size(); at += 100) {
        const EntryRecord record = EntryRecord::FromBytes(bytes.substr(at, 100));
        const std::string tag = record.line1.substr(0, record.line1.find(' '));
        EXPECT_EQ(record.ToBytes(), TaggedEntry(tag).ToBytes()) << "torn record " << at / 100 + 1;
        entries[std::stoi(tag)].push_back(std::stoi(tag.substr(tag.find(':') + 1)));
    }
    return entries;
}

std::vector<int> Consecutive(int count)
{
    std::vector<int> numbers(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) numbers[static_cast<std::size_t>(i)] = i;
    return numbers;
}

// A child adds entries in a loop and is killed with SIGKILL at a random
// moment, from before its first append on; every tenth round starts on a
// missing file, so that kills also land while the reserved part is laid
// down. After each round the whole records of the file are the reserved
// part (or a beginning of it) and, in each round, the entries 0 to k - 1.
TEST(PrivateEntryStore, AKillWhileStoringLeavesTheEntryWholeOrAbsent)
{
    TemporaryDirectory directory;
    const std::filesystem::path database = directory / "WORTFIXK.DBS";
    std::mt19937 random(20250110);
    int rounds_with_entries = 0;
    for (int round = 0; round < 120; ++round) {
        if (round % 10 == 0) std::filesystem::remove(database);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Even rounds are killed only once an entry is stored, so that
            // the test sees entries however slow the machine is.
            AddInChild(directory.path(), round, 1000000, ready[1], round % 2 == 0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // Odd rounds are killed early, most of them within the first append.
        ::usleep(std::uniform_int_distribution<useconds_t>(0, round % 2 == 1 ? 1000 : 20000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with status " << status;

        std::string bytes = std::filesystem::exists(database) ? ReadBytes(database) : std::string();
        // A kill within the write of a record that crosses a page of the
        // file can leave its first part as a partial tail. That tail is no
        // record (the count takes whole records only) and the next append
        // writes over it: the entry is absent, and the next round's entries
        // would be out of step if it were not overwritten.
        bytes.resize(bytes.size() - bytes.size() % 100);
        const std::string reserved = ReservedPart();
        ASSERT_EQ(bytes.substr(0, reserved.size()), reserved.substr(0, std::min(bytes.size(), reserved.size())))
            << "round " << round;
        for (const auto& [process, numbers] : EntriesByProcess(bytes)) {
            EXPECT_EQ(numbers, Consecutive(static_cast<int>(numbers.size())))
                << "round " << round << ", entries of round " << process;
            rounds_with_entries += process == round;
        }
        if (HasFailure()) return;
    }
    EXPECT_GT(rounds_with_entries, 30) << "the kills came too early to test anything";
}

// Both start on a missing file and race to lay down its reserved part.
TEST(PrivateEntryStore, TwoProgramsAddingToOneLetterLoseNothing)
{
    constexpr int PerProgram = 300;
    TemporaryDirectory directory;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[2];
    for (int process = 0; process < 2; ++process) {
        children[process] = ::fork();
        ASSERT_GE(children[process], 0);
        if (children[process] == 0) {
            // Both begin when the parent closes the pipe, so that their appends overlap.
            ::close(start[1]);
            char ignored;
            while (::read(start[0], &ignored, 1) > 0) {
            }
            AddInChild(directory.path(), process, PerProgram, ready[1]);
        }
    }
    ::close(start[0]);
    ::close(start[1]);
    ::close(ready[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ::close(ready[0]);

    const std::string bytes = ReadBytes(directory / "WORTFIXK.DBS");
    ASSERT_EQ(bytes.size(), (100u + 2 * PerProgram) * 100);
    EXPECT_EQ(bytes.substr(0, ReservedPart().size()), ReservedPart()) << "the reserved part was laid down once";
    const auto entries = EntriesByProcess(bytes);
    EXPECT_EQ(entries.at(0), Consecutive(PerProgram));
    EXPECT_EQ(entries.at(1), Consecutive(PerProgram));
}

}  // namespace
}  // namespace wortfix

// Builds and appends at the same time on one directory: every append that is
// reported stored is in the data afterwards, once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "records/database_files.hh"
#include "tests/support/temporary_directory.hh"
#include "tools/wortfix-db/database_builder.hh"
#include "tools/wortfix-db/database_check.hh"

namespace wortfix {
namespace {

constexpr int Builders = 2;
constexpr int BuildsEach = 4;
constexpr int Appenders = 2;
constexpr int AppendsEach = 150;

std::string Entries()
{
    return "Aal\tFisch\nHaus\tGebäude\nHase\tLangohr\nHeft\nDach\nZebra\tTier\n";
}

// Forks body into a child that waits until the parent closes the start
// pipe; its exit code is body's result, 9 for an exception.
pid_t Start(const int (&start_pipe)[2], const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::close(start_pipe[1]);
    ::alarm(60);  // a deadlock fails the test instead of hanging it
    char ignored;
    while (::read(start_pipe[0], &ignored, 1) > 0) {
    }
    int code = 9;
    try {
        code = body();
    } catch (...) {
    }
    ::_exit(code);
}

TEST(BuildConcurrency, AppendsDuringTwoBuildsAtOnceAreAllKept)
{
    TemporaryDirectory directory;
    ASSERT_TRUE(BuildDatabases(Entries(), directory.path()).problems.empty());

    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int b = 0; b < Builders; ++b) {
        children.push_back(Start(start, [&] {
            for (int i = 0; i < BuildsEach; ++i)
                if (!BuildDatabases(Entries(), directory.path()).problems.empty()) return 1;
            return 0;
        }));
    }
    for (int a = 0; a < Appenders; ++a) {
        children.push_back(Start(start, [&, a] {
            // Each append opens the database anew, as the program does; A is
            // the first database a build replaces, so its new file is in use
            // longest while the build goes on.
            for (int i = 0; i < AppendsEach; ++i) {
                DatabaseFiles files(directory.path());
                if (!files.database.Open('A')) return 2;
                const std::string tag = std::to_string(a) + ":" + std::to_string(i);
                files.database.AppendRecord({"Privat" + tag, tag, "", ""});
                files.CloseAllFiles();
            }
            return 0;
        }));
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t child : children) {
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child << " status " << status;
    }

    DatabaseFiles files(directory.path());
    ASSERT_TRUE(files.database.Open('A'));
    const RecordNumber start_of_private = PrivateStart(files.database);
    std::map<std::string, int> seen;
    for (RecordNumber n = start_of_private; n <= files.database.RecordCount(); ++n) {
        const std::string term = files.database.ReadRecord(n).term;
        ++seen[term.substr(0, term.find(' '))];
    }
    for (int a = 0; a < Appenders; ++a)
        for (int i = 0; i < AppendsEach; ++i) {
            const std::string term = "Privat" + std::to_string(a) + ":" + std::to_string(i);
            EXPECT_EQ(seen[term], 1) << term;
        }
    EXPECT_EQ(files.database.RecordCount() - start_of_private + 1, Appenders * AppendsEach);
    EXPECT_EQ(CheckDatabases(directory.path()), std::vector<CheckProblem>{});
}

}  // namespace
}  // namespace wortfix

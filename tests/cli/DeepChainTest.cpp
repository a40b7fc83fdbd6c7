#include "CliRunner.h"
#include "TestSupport.h"
#include "cli/Commands.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace dk::cli {
namespace {

using Outcome = test::CliOutcome;

// One chain of folders, each inside the one before, with long names: its
// paths add up with the square of its depth (3,000 levels spell out 900 MB).
mkdk::ListBuilder Chain(std::size_t depth, char letter) {
    mkdk::ListBuilder chain;
    mkdk::ListBuilder::Id last = chain.Root();
    for (std::size_t level = 0; level < depth; ++level)
        last = chain.Folder(last, std::string(200, letter));
    return chain;
}

// A search of such a chain is refused early, before its paths take memory:
// the program is run with its address space limited far below what the
// paths would take.
TEST(DeepChain, FindRefusesItsPathsUnderAMemoryLimit) {
    if (!test::AddressSpaceLimitsWork)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    test::TempDir dir;
    const std::string list = dir / "chain.dk", out = dir / "out", err = dir / "err";
    ASSERT_TRUE(Chain(3000, 'a').WriteListFile(list));
    struct Case {
        std::string args;
        int status;
    };
    const Case cases[] = {
        {"find '" + list + "' a", 1},
        {"find a '" + list + "' '" + list + "'", 2},
        {"find --json a '" + list + "' '" + list + "'", 2},
    };
    for (const Case& c : cases) {
        const std::string command = "ulimit -v 1000000; TMP='" + dir.Path() + "' exec '" +
                                    DKLIST_PROGRAM "' " + c.args + " >'" + out + "' 2>'" + err +
                                    "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
        EXPECT_EQ(test::ReadText(out), "") << c.args;
        const std::string said = test::ReadText(err);
        EXPECT_EQ(said.rfind("dklist: find: " + list + ": the results' paths pass ", 0), 0u)
            << said;
    }
}

TEST(DeepChain, DiffRefusesPathsTooLongToPrintBeforePrintingAny) {
    test::TempDir dir;
    const std::string a = dir / "a.dk", b = dir / "b.dk", grown = dir / "grown.dk";
    mkdk::ListBuilder chain = Chain(1000, 'a');
    ASSERT_TRUE(chain.WriteListFile(a));
    ASSERT_TRUE(Chain(1000, 'b').WriteListFile(b));
    mkdk::ListBuilder::Id bottom = chain.Root();
    while (!chain.ChildrenOf(bottom).empty())
        bottom = chain.ChildrenOf(bottom).front();
    chain.File(bottom, "leaf");
    ASSERT_TRUE(chain.WriteListFile(grown));
    // Two whole chains differ in 200 MB of paths; the same chain twice, or
    // with one entry more, in none or one path, though their entries'
    // paths add up to as much.
    struct Case {
        std::string older, newer;
        int status;
        std::size_t lines;
    };
    const Case cases[] = {{a, b, 2, 0}, {a, a, 0, 0}, {a, grown, 1, 1}};
    for (const Case& c : cases) {
        const Outcome run = test::RunDklist(RunDiff, {c.older, c.newer});
        EXPECT_EQ(run.status, c.status) << c.newer << ": " << run.err;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), long(c.lines)) << c.newer;
        if (c.status == 2)
            EXPECT_EQ(run.err.rfind("dklist: diff: " + a + ", " + b +
                                        ": the differences' paths "
                                        "pass ",
                                    0),
                      0u)
                << run.err;
        else
            EXPECT_EQ(run.err, "");
    }
}

} // namespace
} // namespace dk::cli

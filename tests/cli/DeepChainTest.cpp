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

} // namespace
} // namespace dk::cli

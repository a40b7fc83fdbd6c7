/*
 * Checks the dupes command on two lists that share files of the same size whose names differ only
 * in letter case, plus a file that is not a list. Groups print as path-tab-entry lines with a
 * blank line between groups, largest size first. Tests cover --min-size parsing and how lists that
 * cannot be opened are reported.
 */
#include "CliRunner.h"
#include "cli/Commands.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace dk::cli {
namespace {

using Outcome = test::CliOutcome;

// Twins within and across lists, one list damaged among them.
class Dupes : public test::ListFileTest {
protected:
    // These initialisers use the base fixture's dir, which is built before them.
    std::string disk1 = dir / "disk1.dk", disk2 = dir / "disk2.dk", damaged = dir / "damaged.dk";

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(test::Describe("D Фото\n  F Отпуск.JPG size=3000000\nF notes.txt size=10\n"
                                   "D old\n  F NOTES.TXT size=10\n")
                        .WriteListFile(disk1, &error))
            << error;
        ASSERT_TRUE(test::Describe("F отпуск.jpg size=3000000\nF notes.txt size=11\n")
                        .WriteListFile(disk2, &error))
            << error;
        test::WriteBytes(damaged, {'n', 'o', 't', ' ', 'z', 'i', 'p'});
    }
};

TEST_F(Dupes, PrintsOneBlockPerGroupLargestFirst) {
    const Outcome run = test::RunDklist(RunDupes, {disk2, disk1});
    EXPECT_EQ(run.status, 0) << run.err;
    // The 3,000,000-byte pair comes before the 10-byte pair, and within a group disk2, named
    // first, comes first.
    EXPECT_EQ(run.out, disk2 + "\tотпуск.jpg\n" + disk1 + "\tФото\\Отпуск.JPG\n\n" + disk1 +
                           "\tnotes.txt\n" + disk1 + "\told\\NOTES.TXT\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(Dupes, TakesTheLeastSizeInBytesOrWithASuffix) {
    const std::string big = disk2 + "\tотпуск.jpg\n" + disk1 + "\tФото\\Отпуск.JPG\n";
    struct Case {
        const char* size;
        std::string out;
    };
    // The bound keeps sizes at or above it: "10" keeps both groups, "11" drops the 10-byte one,
    // and "3000001" drops the other; "2k" and "2M" lie between 10 and 3,000,000 bytes.
    const Case cases[] = {
        {"10", big + "\n" + disk1 + "\tnotes.txt\n" + disk1 + "\told\\NOTES.TXT\n"},
        {"11", big},
        {"2k", big},
        {"2M", big},
        {"3000000", big},
        {"3000001", ""},
        {"1G", ""}};
    for (const Case& c : cases) {
        const Outcome run = test::RunDklist(RunDupes, {"--min-size", c.size, disk2, disk1});
        EXPECT_EQ(run.status, 0) << c.size << run.err;
        EXPECT_EQ(run.out, c.out) << c.size;
    }
}

TEST_F(Dupes, ReportsListsThatCannotBeOpenedAndUsesTheOthers) {
    const Outcome run = test::RunDklist(RunDupes, {damaged, disk2, dir / "missing.dk", disk1});
    // Status 2 means some lists failed while the rest were still searched and printed.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out.rfind(disk2 + "\tотпуск.jpg\n" + disk1 + "\tФото\\Отпуск.JPG\n\n", 0), 0u)
        << run.out;
    EXPECT_EQ(run.err.find("dklist: Unpack file error - " + damaged), 0u) << run.err;
    EXPECT_NE(run.err.find("dklist: Unpack file error - " + dir / "missing.dk"), std::string::npos);
    // Exactly one error line for each list that could not be used.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2);

    const std::string usage = "dklist: usage: dklist dupes [--json] [--min-size SIZE] LIST...\n";
    // Every malformed command line gives status 1 and only the usage line: no list, an option with
    // no value, a bad suffix, a bare suffix, a negative size, or a size too large by itself or
    // once the suffix is applied.
    for (const Arguments& args :
         std::vector<Arguments>{{},
                                {"--json"},
                                {"--min-size", "10", "--json"},
                                {disk1, "--min-size"},
                                {"--min-size", "10x", disk1},
                                {"--min-size", "k", disk1},
                                {"--min-size", "-1", disk1},
                                {"--min-size", "99999999999999999999", disk1},
                                {"--min-size", "20000000000G", disk1}}) {
        const Outcome bad = test::RunDklist(RunDupes, args);
        EXPECT_EQ(bad.status, 1);
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err, usage);
    }
}

} // namespace
} // namespace dk::cli

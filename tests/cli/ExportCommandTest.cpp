/*
 * Checks the export command, which reads a list and writes a text export to a named file. The
 * fixture's Run keeps the last run's output and error text for the checks that follow. The tests
 * cover the text that is written, targets that cannot be written, and targets that are the list
 * itself under another name.
 */
#include "CliRunner.h"
#include "TestSupport.h"
#include "cli/Commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace dk::cli {
namespace {

class ExportCommand : public test::ListFileTest {
protected:
    std::string out, err;

    // Runs export with the given arguments, stores stdout and stderr in the fields, and returns
    // the exit status.
    int Run(const Arguments& args) {
        const test::CliOutcome run = test::RunDklist(RunExport, args);
        out = run.out;
        err = run.err;
        return run.status;
    }
};

TEST_F(ExportCommand, WritesTheFirstExportAfterTheRootIsListedFoldersFirst) {
    std::string error;
    ASSERT_TRUE(test::Describe("F c.bin strike=1\n"
                               "D Docs\n"
                               "  F a.txt\n"
                               "  D Old\n"
                               "    F b.doc attr=0x80\n")
                    .WriteListFile(list, &error))
        << error;
    const std::string text = dir / "home.txt";
    EXPECT_EQ(Run({list, text}), 0) << err;
    // Lines end in CR LF; the files inside Docs come before c.bin, and the two entries with
    // strike=1 or attr=0x80 get a leading "*".
    EXPECT_EQ(test::ReadText(text), "\r\nDocs\\a.txt\r\n\r\n*Docs\\Old\\b.doc\r\n\r\n*c.bin\r\n");
    EXPECT_EQ(out, "");
}

TEST_F(ExportCommand, AFileThatCannotBeWrittenFails) {
    std::string error;
    ASSERT_TRUE(test::Describe("F a\n").WriteListFile(list, &error)) << error;
    // One target has a directory that does not exist; writing to /dev/full fails for lack of
    // space.
    for (const std::string& target : {dir / "missing/out.txt", std::string("/dev/full")}) {
        err.clear();
        EXPECT_EQ(Run({list, target}), 1) << target;
        EXPECT_EQ(err.rfind("dklist: Error in creating file! - " + target, 0), 0u) << err;
    }
}

TEST_F(ExportCommand, NeverWritesOverTheListItReads) {
    std::string error;
    ASSERT_TRUE(test::Describe("F a\n").WriteListFile(list, &error)) << error;
    const std::vector<std::uint8_t> before = test::ReadBytes(list);
    const std::string symbolic = dir / "link.dk", hard = dir / "hard.dk";
    // A symbolic link and a hard link both reach the same list, so a check on path text alone
    // would not catch them.
    ASSERT_EQ(::symlink(list.c_str(), symbolic.c_str()), 0);
    ASSERT_EQ(::link(list.c_str(), hard.c_str()), 0);
    // The list named as itself, through a symbolic link, through a second
    // name, and read through the link while the list is named.
    const Arguments cases[] = {{list, list}, {list, symbolic}, {list, hard}, {symbolic, list}};
    for (const Arguments& args : cases) {
        err.clear();
        EXPECT_EQ(Run(args), 1) << args[1];
        EXPECT_EQ(err, "dklist: export: " + args[1] + " is the list itself; nothing was written\n");
        // After each refusal the list's bytes are exactly what they were before.
        EXPECT_EQ(test::ReadBytes(list), before) << args[1];
    }
}

} // namespace
} // namespace dk::cli

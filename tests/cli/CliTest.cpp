/*
 * Runs the dklist info, save and ls entry points through RunDklist on lists that the ListFileTest
 * fixture writes with Make, and checks each run's exit status, standard output and standard error.
 * Each test builds a list from a text description, runs one command and compares the printed text
 * with a fixed expectation. The last test instead runs the built program under sh with a virtual
 * memory limit, on a zip archive made with libzip, so a list that inflates to zeros has to be
 * refused without its data ever being held.
 */
#include "CliRunner.h"
#include "TestSupport.h"
#include "cli/Commands.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zip.h>

namespace dk::cli {
namespace {

using test::RunDklist;
using Outcome = test::CliOutcome;

using Cli = test::ListFileTest;

TEST_F(Cli, InfoPrintsHeaderRootAndCounts) {
    // The header and root lines set the first two printed fields; the X record is an unknown
    // record kind, so the counts are checked with one present among the D and F records.
    Make("header \"Диск D\"\nroot \"D:\\Data\"\nD Фото\n  F a.jpg\nF b\nX odd\n");
    const Outcome run = RunDklist(RunInfo, {list});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "header: Диск D\nroot: D:\\Data\nfolders: 2\nfiles: 3\nrecords: 5\n");
}

TEST_F(Cli, SaveWritesTheListBackInPlace) {
    Make("root \"C:\\\"\nF a comment=x\n");
    const auto before = test::ReadBytes(list);
    const Outcome run = RunDklist(RunSave, {list});
    EXPECT_EQ(run.status, 0) << run.err;
    // Reading the saved list back shows that save keeps neither the given header nor the root: the
    // header comes back as a fixed text and the root as empty, while the counts stay the same.
    EXPECT_EQ(RunDklist(RunInfo, {list}).out,
              "header: Dorvik list\nroot: \nfolders: 1\nfiles: 1\nrecords: 2\n");
}

TEST_F(Cli, AListThatCannotBeOpenedGivesTheWindowsMessageAndWritesNothing) {
    // These seven bytes are not a zip archive, so opening the list fails before any record is
    // read.
    test::WriteBytes(list, {'n', 'o', 't', ' ', 'z', 'i', 'p'});
    for (auto command : {RunInfo, RunSave}) {
        const Outcome run = RunDklist(command, {list});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // Only the start of the message is fixed: comparing rfind at position 0 with 0 is a prefix
        // test, so detail after the path is allowed.
        EXPECT_EQ(run.err.rfind("dklist: Unpack file error - " + list, 0), 0u) << run.err;
        // The bytes are unchanged, so save must not write over a list it failed to open.
        EXPECT_EQ(test::ReadBytes(list),
                  (std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'z', 'i', 'p'}));
    }
    const Outcome missing = RunDklist(RunInfo, {dir / "missing.dk"});
    EXPECT_EQ(missing.status, 1);
    // The directory holds only the list itself, so the missing list leaves behind no file of its
    // own, partial or temporary.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "nothing but the list itself";
}

TEST_F(Cli, LsPrintsTheRowsOfAFolderListing) {
    Make(R"(root "C:\"
F b.txt size=1536 attr=0x21 created="01.02.2003 04:05:06" comment="к отчёту"
D "Отчёты"
  D "2024 год"
    F a.doc
)");
    Outcome root = RunDklist(RunLs, {list});
    EXPECT_EQ(root.status, 0) << root.err;
    // Rows are tab-separated, with "----" for each field the record lacks; the folder comes first
    // although it is written after the file.
    EXPECT_EQ(root.out, "Отчёты\t0\t----\t----\t----\t----\n"
                        "b.txt\t2\t01.02.2003 04:05:06\t----\tRT\tк отчёту\n");
    // A path is accepted with either separator and with a trailing one.
    for (const char* path : {"Отчёты/2024 год", "Отчёты\\2024 год\\"}) {
        const Outcome sub = RunDklist(RunLs, {list, path});
        EXPECT_EQ(sub.status, 0) << path;
        // Every listing below the root starts with a ".." row.
        EXPECT_EQ(sub.out, "..\na.doc\t0\t----\t----\t----\t----\n") << path;
    }
    const Outcome missing = RunDklist(RunLs, {list, "отчёты"});
    // The path differs only in letter case, so it fails with status 1 and prints nothing.
    EXPECT_EQ(missing.status, 1) << "names match exactly";
    EXPECT_EQ(missing.out, "");
}

TEST_F(Cli, LsReachesEveryFolderWhateverItsName) {
    // A name a file and a folder share is the folder, which ls shows first,
    // as mark finds it.
    Make(test::OddNamesTree);
    const Outcome root = RunDklist(RunLs, {list});
    EXPECT_EQ(root.status, 0) << root.err;
    EXPECT_NE(root.out.find("dir*star\t"), std::string::npos) << root.out;
    const struct {
        const char* path;
        const char* first;
    } cases[] = {
        {"??", "one.txt"},
        {"??#2", "two.txt"},
        {"x/a", "in-folder"},
        {"dir*star", "star.txt"},
        {"dir\\back/inner", "deep.txt"},
        {"dir\\back\\inner", "deep.txt"},
        {"dir\\back", "inner"},
    };
    for (const auto& c : cases) {
        const Outcome sub = RunDklist(RunLs, {list, c.path});
        EXPECT_EQ(sub.status, 0) << c.path << sub.err;
        // Only the text up to the first tab is compared, which is the ".." row plus the first
        // entry's name.
        EXPECT_EQ(sub.out.substr(0, sub.out.find('\t')), std::string("..\n") + c.first) << c.path;
    }
    // None of these is a folder in the tree (one of them names a file), so each fails with status
    // 1.
    for (const char* missing : {"dir", "dir\\back\\inner\\deep.txt", "??#3"})
        EXPECT_EQ(RunDklist(RunLs, {list, missing}).status, 1) << missing;
    // After "--" a folder may look like an option.
    Make("D --json\n  F inside\n");
    // The first "--json" is an option, so rows print as JSON; after "--" the same text is the
    // folder to list.
    const Outcome dashes = RunDklist(RunLs, {"--json", list, "--", "--json"});
    EXPECT_EQ(dashes.status, 0) << dashes.err;
    EXPECT_NE(dashes.out.find("\"name\":\"inside\""), std::string::npos) << dashes.out;
}

// A few kilobytes that inflate to half a gigabyte of zeros: a chain of
// records that never ends. The program holds each record in its compact form
// while it waits for the chain's end, never the data itself, so the refusal
// comes within an address space far smaller than the data.
TEST_F(Cli, AListThatInflatesToZerosCostsItsRecordsNotItsData) {
    if (!test::AddressSpaceLimitsWork)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    // 512u << 20 is 536,870,912 bytes of zeros, the data the archive inflates to.
    const std::vector<std::uint8_t> zeros(512u << 20, 0);
    for (const zip_int32_t method : {ZIP_CM_DEFLATE, ZIP_CM_BZIP2}) {
        // A method this libzip build cannot compress with is skipped rather than failed.
        if (!zip_compression_method_supported(method, 1))
            continue;
        zip_t* archive = zip_open(list.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        ASSERT_TRUE(archive);
        zip_source_t* source = zip_source_buffer(archive, zeros.data(), zeros.size(), 0);
        const zip_int64_t index = zip_file_add(archive, "data", source, 0);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 1),
                  0);
        ASSERT_EQ(zip_close(archive), 0);
        // Under 4 MiB (4u << 20 = 4,194,304 bytes) on disk, so the test really does rely on a high
        // inflation ratio.
        ASSERT_LT(std::filesystem::file_size(list), 4u << 20);

        const std::string err = dir / "err.txt";
        // ulimit -v counts in 1024-byte units, so 300000 is about 293 MiB, well below the 512 MiB
        // the inflated data would take.
        const std::string command =
            "ulimit -v 300000; exec '" DKLIST_PROGRAM "' info '" + list + "' 2>'" + err + "'";
        const int status = std::system(("sh -c \"" + command + "\"").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << method;
        EXPECT_EQ(WEXITSTATUS(status), 1) << method;
        // The refusal must be the early-end message, not a failure to get memory.
        EXPECT_NE(test::ReadText(err).find("(the data ends early)"), std::string::npos)
            << method << ": " << test::ReadText(err);
    }
}

} // namespace
} // namespace dk::cli

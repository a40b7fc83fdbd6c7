/*
 * Runs the dklist commands end to end on a small real tree. Scan builds a list file from the tree,
 * and info, ls, find, mark, save and diff then read that list. The Catalogue fixture makes a tree
 * holding a Cyrillic folder, a name CP1251 cannot hold, an empty file and a named pipe. Several
 * tests start the program through a shell to set ulimit. They check that a failed scan leaves an
 * older list byte for byte, names its cause, and leaves no file of its own behind.
 */
#include "CliRunner.h"
#include "TestSupport.h"
#include "cli/Commands.h"
#include "list/ListUnpacking.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace dk::cli {
namespace {

namespace fs = std::filesystem;
using test::RunDklist;
using Outcome = test::CliOutcome;

// The list data inside a list file.
std::vector<std::uint8_t> DataOf(const std::string& list) {
    // Gathers the unpacked data piece by piece; returning true from Take lets unpacking go on, and
    // the size given to Begin is not needed.
    struct Collected final : DataSink {
        std::vector<std::uint8_t> bytes;
        void Begin(std::uint64_t) override {}
        bool Take(std::span<const std::uint8_t> piece) override {
            bytes.insert(bytes.end(), piece.begin(), piece.end());
            return true;
        }
    } data;
    const Result<ContainerCode> unpacked = UnpackList(list, data);
    EXPECT_EQ(unpacked.Code, ContainerCode::Done) << list;
    // On failure the expectation above records it and an empty vector comes back, so comparisons
    // that follow still run.
    return unpacked.Code == ContainerCode::Done ? data.bytes : std::vector<std::uint8_t>{};
}

class Catalogue : public test::ListFileTest {
protected:
    // dir belongs to the ListFileTest base, which is built before this member, so tree always lies
    // inside the test's temporary folder.
    std::string tree = dir / "tree";

    void SetUp() override {
        fs::create_directories(tree + "/Фото/2024");
        // 3000 bytes, which find later prints as 3.
        std::ofstream(tree + "/Фото/2024/a.jpg") << std::string(3000, 'x');
        std::ofstream(tree + "/readme.txt") << "hello";
        std::ofstream(tree + "/日本.txt") << "";
        ::mkfifo((tree + "/pipe").c_str(), 0600);
    }

    // Keeps modification times apart from the ones a later change makes.
    void Age(const std::string& path) {
        // Access and modification times both go to one fixed second; AT_SYMLINK_NOFOLLOW makes the
        // path itself change, not a link's target.
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
};

TEST_F(Catalogue, ScanWritesAListEveryCommandOpens) {
    const std::string out = dir / "disk.dk";
    const Outcome scan = RunDklist(RunScan, {tree, out});
    EXPECT_EQ(scan.status, 0) << scan.err;
    EXPECT_EQ(scan.out, "");
    EXPECT_EQ(scan.err, "dklist: scan: 1 name holds \"?\" for characters WINDOWS-1251 lacks:\n  " +
                            tree + "/日本.txt\n");

    const Outcome info = RunDklist(RunInfo, {out});
    // records is folders plus files, 3 + 4 = 7, and the pipe is counted among the 4 files.
    EXPECT_NE(info.out.find("root: " + tree + "\nfolders: 3\nfiles: 4\nrecords: 7\n"),
              std::string::npos)
        << info.out;
    const Outcome ls = RunDklist(RunLs, {out});
    std::vector<std::string> captions;
    // Keeps each row's text up to its first tab, the caption.
    for (std::size_t at = 0; at < ls.out.size(); at = ls.out.find('\n', at) + 1)
        captions.push_back(ls.out.substr(at, ls.out.find('\t', at) - at));
    EXPECT_EQ(captions, (std::vector<std::string>{"Фото", "pipe", "readme.txt", "??.txt"}));
    // rfind at 0 tests that the output begins with this row: a backslash-joined path, then a size
    // of 3.
    EXPECT_EQ(RunDklist(RunFind, {out, "jpg"}).out.rfind("Фото\\2024\\a.jpg\t3\t", 0), 0u);

    // Opening and saving gives back the very bytes the scan wrote.
    const std::vector<std::uint8_t> written = DataOf(out);
    // Save writes the list again; comparing the unpacked data rather than the file checks that
    // nothing in the list itself changed.
    EXPECT_EQ(RunDklist(RunSave, {out}).status, 0);
    EXPECT_EQ(DataOf(out), written);
}

TEST_F(Catalogue, ASavedScanKeepsNamesThatHoldABackslash) {
    // Linux names may hold a backslash; only the root's full path is a
    // Windows path that a save empties.
    fs::create_directory(tree + "/dir\\back");
    std::ofstream(tree + "/dir\\back/inside.txt") << "x";
    const std::string list = dir / "disk.dk";
    // The root gets a Windows-style name; marking changes the list and writes it again, which is
    // where that name is emptied.
    ASSERT_EQ(RunDklist(RunScan, {"--root-name", "D:\\Disk", tree, list}).status, 0);
    const Outcome marked = RunDklist(RunMark, {list, "needed", "readme.txt"});
    ASSERT_EQ(marked.status, 0) << marked.err;
    const Outcome ls = RunDklist(RunLs, {list});
    // The backslash stays inside one name rather than splitting it into folder and file.
    EXPECT_EQ(ls.out.rfind("dir\\back\t", 0), 0u) << ls.out;
    EXPECT_NE(RunDklist(RunFind, {list, "inside"}).out.find("dir\\back\\inside.txt"),
              std::string::npos);
    EXPECT_NE(RunDklist(RunInfo, {list}).out.find("root: \n"), std::string::npos)
        << "the root's full path is emptied, as the producer's lists have it";
}

TEST_F(Catalogue, TabLineFeedAndCarriageReturnInNamesAreEscapedInRows) {
    const std::string names[] = {"a\tb.txt", "line\nbreak.txt", "car\rret.txt"};
    for (const std::string& name : names)
        std::ofstream(tree + "/" + name) << "x";
    // A tab in the list file's own name checks the list path printed before each row of a search.
    const std::string list = dir / "tab\there.dk";
    ASSERT_EQ(RunDklist(RunScan, {tree, list}).status, 0);

    // Every row is one line of six fields: the name, then five columns.
    const Outcome ls = RunDklist(RunLs, {list});
    std::vector<std::string> captions;
    for (std::size_t at = 0; at < ls.out.size(); at = ls.out.find('\n', at) + 1) {
        const std::string row = ls.out.substr(at, ls.out.find('\n', at) - at);
        // An unescaped tab in a name would add a field, and an unescaped line feed or carriage
        // return would break the row.
        EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 5) << row;
        captions.push_back(row.substr(0, row.find('\t')));
    }
    for (const char* escaped : {"a\\tb.txt", "line\\nbreak.txt", "car\\rret.txt"})
        EXPECT_NE(std::find(captions.begin(), captions.end(), escaped), captions.end()) << escaped;

    // So is the list's path before each row of a search of several lists;
    // JSON keeps the bytes as they are.
    const Outcome found = RunDklist(RunFind, {"ret", list, list});
    // With two lists, each row starts with the list's path, its tab escaped as "\t".
    EXPECT_EQ(found.out.rfind(dir / "tab\\there.dk\tcar\\rret.txt\t", 0), 0u) << found.out;
    EXPECT_NE(RunDklist(RunFind, {"--json", list, "ret"}).out.find("car\\u000Dret.txt"),
              std::string::npos);
}

TEST_F(Catalogue, ScanTakesItsOptionsAndFailsWithoutTouchingTheOldList) {
    // Make writes an old list whose bytes each failing case must leave as they were.
    Make("F old\n");
    const std::vector<std::uint8_t> before = test::ReadBytes(list);
    struct Case {
        Arguments args;
        int status;
        std::string err;
    };
    // Usage errors, a missing DIR, an empty OUT and a folder as OUT each exit 1 with a single
    // line.
    const Case cases[] = {
        {{tree}, 1, "dklist: usage: dklist scan [--one-file-system] [--root-name NAME] DIR OUT\n"},
        {{"--fast", tree, list},
         1,
         "dklist: usage: dklist scan [--one-file-system] [--root-name NAME] DIR OUT\n"},
        {{dir / "missing", list}, 1, "dklist: scan: " + dir / "missing" + " is not a folder\n"},
        {{tree, ""}, 1, "dklist: scan: the list file has no name\n"},
        {{tree, "/"}, 1, "dklist: scan: /: what is there is not a list file\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = RunDklist(RunScan, c.args);
        EXPECT_EQ(run.status, c.status) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(test::ReadBytes(list), before);
    }
    const Outcome unwritable = RunDklist(RunScan, {tree, dir / "no/such/folder.dk"});
    EXPECT_EQ(unwritable.status, 1);
    // Only the start of the message is fixed: the command and the path that could not be written.
    EXPECT_EQ(unwritable.err.rfind("dklist: scan: " + dir / "no/such/folder.dk", 0), 0u)
        << unwritable.err;

    const Outcome named =
        RunDklist(RunScan, {"--one-file-system", "--root-name", "Диск D", tree, list});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_NE(RunDklist(RunInfo, {list}).out.find("root: Диск D\n"), std::string::npos);
}

TEST_F(Catalogue, ScanWritesOnlyTheCompressedListAndNamesAWriteFailure) {
    // 3,000 entries are 1.8 MB of records, a list of a few kilobytes.
    for (int i = 0; i < 3000; ++i)
        std::ofstream(tree + "/file-number-" + std::to_string(i));
    Make("F old\n");
    struct Case {
        int blocks; // the file-size limit, in the shell's 512-byte blocks
        int status;
        std::string says;
    };
    const Case cases[] = {
        {400, 0, ""},
        {4, 1, "dklist: scan: " + list + ": the list file cannot be written (File too large)\n"},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> before = test::ReadBytes(list);
        const std::string err = dir / "err.txt";
        const std::string command = "ulimit -f " + std::to_string(c.blocks) +
                                    "; exec '" DKLIST_PROGRAM "' --encoding UTF-8 scan '" + tree +
                                    "' '" + list + "' 2>'" + err + "'";
        // The command is wrapped in double quotes for sh -c and the paths in single quotes, so
        // neither path may hold a quote of either kind.
        const int status = std::system(("sh -c \"" + command + "\"").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << "killed by a signal";
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.blocks;
        EXPECT_EQ(test::ReadText(err), c.says);
        if (c.status != 0)
            EXPECT_EQ(test::ReadBytes(list), before);
        else
            EXPECT_NE(RunDklist(RunInfo, {list}).out.find("files: 3004\n"), std::string::npos);
    }
    // Nothing of the scan's is left in the temporary folder.
    EXPECT_EQ(test::Names(dir.Path()), (std::vector<std::string>{"err.txt", "home.dk", "tree"}));
}

TEST_F(Catalogue, ScanWithoutEnoughMemoryLeavesTheOldListAndSaysSo) {
    if (!test::AddressSpaceLimitsWork)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    // Whichever thread runs out first, reading folders, starting threads or
    // compressing, the scan ends with the same words and no abort.
    for (int i = 0; i < 20000; ++i)
        std::ofstream(tree + "/entry-with-a-longer-name-" + std::to_string(i));
    Make("F old\n");
    const std::vector<std::uint8_t> before = test::ReadBytes(list);
    // Two address-space limits, in kilobytes, so memory runs out at different stages; each run
    // must exit 1 with the one message and the old list intact.
    for (const char* kilobytes : {"20000", "40000"}) {
        const std::string err = dir / "err.txt";
        const std::string command = std::string("ulimit -v ") + kilobytes +
                                    "; exec '" DKLIST_PROGRAM "' scan '" + tree + "' '" + list +
                                    "' 2>'" + err + "'";
        const int status = std::system(("sh -c \"" + command + "\"").c_str());
        // A kill by signal would mean an abort instead of the message.
        ASSERT_TRUE(WIFEXITED(status)) << kilobytes << " KB: killed by a signal";
        EXPECT_EQ(WEXITSTATUS(status), 1) << kilobytes;
        EXPECT_EQ(test::ReadText(err), "dklist: scan: not enough memory\n") << kilobytes;
        EXPECT_EQ(test::ReadBytes(list), before);
    }
}

TEST_F(Catalogue, ScanPrintsNoProgressWhenStderrIsNoTerminal) {
    const std::string err = dir / "err.txt";
    const std::string command =
        "'" DKLIST_PROGRAM "' --encoding UTF-8 scan '" + tree + "' '" + list + "' 2>'" + err + "'";
    // stderr goes to a file, so it is no terminal, and a successful scan writes nothing there.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::ReadText(err), "");
}

TEST_F(Catalogue, DiffPrintsWhatChangedBetweenTwoScans) {
    // Every entry gets one old time, so after the second scan only the entries changed below
    // differ in time.
    for (const char* path : {"/Фото/2024/a.jpg", "/Фото", "/readme.txt", "/日本.txt", "/pipe"})
        Age(tree + path);
    const std::string before = dir / "before.dk", after = dir / "after.dk";
    ASSERT_EQ(RunDklist(RunScan, {tree, before}).status, 0);
    // readme.txt grows by 6 bytes and gets its old time back, so only its size differs.
    std::ofstream(tree + "/readme.txt", std::ios::app) << " world";
    Age(tree + "/readme.txt");
    fs::remove_all(tree + "/Фото/2024");
    std::ofstream(tree + "/Фото/new.png") << "";
    // Фото gets its old time back after the additions and removals inside it, so it is not
    // reported itself.
    Age(tree + "/Фото");
    fs::remove(tree + "/pipe");
    // The pipe is replaced by an empty regular file with a new time; only "modified" is reported
    // for it.
    std::ofstream(tree + "/pipe") << "";
    // The different root name does not appear among the differences.
    ASSERT_EQ(RunDklist(RunScan, {"--root-name", "elsewhere", tree, after}).status, 0);

    const Outcome diff = RunDklist(RunDiff, {before, after});
    // Exit 1 means differences were found, 0 none, and 2 an error, as the cases below show.
    EXPECT_EQ(diff.status, 1) << diff.err;
    EXPECT_EQ(diff.out, "~ pipe\tmodified\n"
                        "~ readme.txt\tsize\n"
                        "- Фото/2024\n"
                        "- Фото/2024/a.jpg\n"
                        "+ Фото/new.png\n");
    const Outcome same = RunDklist(RunDiff, {after, after});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");

    // A file far too short to be a list.
    test::WriteBytes(dir / "damaged.dk", {'P', 'K', 3, 4});
    // A wrong argument count, a damaged list and a missing list each exit 2, print nothing on
    // stdout, and report on stderr with the program's prefix.
    for (const Arguments& args : std::vector<Arguments>{{before},
                                                        {before, after, after},
                                                        {before, dir / "damaged.dk"},
                                                        {dir / "none", after}}) {
        const Outcome failed = RunDklist(RunDiff, args);
        EXPECT_EQ(failed.status, 2) << args.size();
        EXPECT_EQ(failed.out, "");
        EXPECT_EQ(failed.err.rfind("dklist: ", 0), 0u);
    }
}

} // namespace
} // namespace dk::cli

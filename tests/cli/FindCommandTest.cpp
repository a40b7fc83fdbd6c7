#include "CliRunner.h"
#include "QueryCases.h"
#include "TestSupport.h"
#include "cli/Commands.h"

#include "Synthetic.h"
#include "list/ListPacking.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace dk::cli {
namespace {

using Outcome = test::CliOutcome;

class Find : public test::ListFileTest {
protected:
    Outcome Run(const Arguments& args) { return test::RunDklist(RunFind, args); }
};

TEST_F(Find, PrintsTheResultViewOfASearchMadeAfterOpening) {
    Make(R"(root "C:\"
F отчёт.doc size=1536 created="01.02.2003 04:05:06" comment="Годовой"
D Отчёты
  F "старый ОТЧЁТ.txt" size=100 attr=0x11
D Other
  D "отчёт 2020"
)");
    // Opening lists the root first, which puts its folders first; the walk
    // follows that order, and then the results get their own folders-first pass.
    const Outcome run = Run({list, "*отч"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Отчёты\t0\t----\t----\t----\t----\n"
                       "Other\\отчёт 2020\t0\t----\t----\t----\t----\n"
                       "Отчёты\\старый ОТЧЁТ.txt\t1\t----\t----\tRA\t----\n"
                       "отчёт.doc\t2\t01.02.2003 04:05:06\t----\t----\tГодовой\n");
}

TEST_F(Find, NoMatchPrintsNothing) {
    Make("root \"D:\\Data\"\nD Docs\n  F readme.txt\n");
    for (const char* mask : {"*", "data", "zzz"}) {
        const Outcome run = Run({list, mask});
        EXPECT_EQ(run.status, 0) << mask << ": " << run.err;
        EXPECT_EQ(run.out, "") << mask;
    }
}

// A word that cannot be read is the caller's to mend: said before any list
// is opened, every such word by name, in either form of find.
TEST_F(Find, NamesEachWordOfTheQueryItCannotRead) {
    const std::string missing = dir / "missing.dk";
    const std::string query = "size:>abc report colour:red";
    const std::string said =
        "dklist: find: size:>abc: not a size (bytes, or with K, M, G, T: 10M, >1G, <=500K, "
        "1M..2M)\n"
        "dklist: find: colour:red: no such filter (size:, modified:, ext:, folder:, file:, mark:, "
        "damaged:); a name that holds \":\" goes in quotes\n";
    for (const Arguments& args : {Arguments{missing, query}, Arguments{query, missing, missing}}) {
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, said);
    }
}

TEST_F(Find, RefusesAnEmptyMaskAndBadArguments) {
    Make("F a\n");
    const Outcome empty = Run({list, ""});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "dklist: find: the query is empty\n");
    EXPECT_EQ(Run({list}).status, 1);
    const Outcome missing = Run({dir / "missing.dk", "a"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
}

} // namespace
} // namespace dk::cli

namespace dk::cli {
namespace {

// Several lists searched at once: each row as the single-list search prints
// it, after the list's path and a tab, lists in the order named.
class FindInLists : public test::ListFileTest {
protected:
    std::string disk1 = dir / "disk1.dk", disk2 = dir / "sub/disk2.dk",
                damaged = dir / "sub/damaged.dk";

    void SetUp() override {
        std::filesystem::create_directories(dir / "sub/deeper");
        std::string error;
        ASSERT_TRUE(test::Describe("D Отчёты\n  F отчёт.doc size=1536\nF other\n")
                        .WriteListFile(disk1, &error));
        ASSERT_TRUE(test::Describe("F ОТЧЁТ.txt size=10\n").WriteListFile(disk2, &error));
        ASSERT_TRUE(test::Describe("F nothing\n").WriteListFile(dir / "sub/deeper/x.dk", &error));
        test::WriteBytes(damaged, {'n', 'o', 't', ' ', 'z', 'i', 'p'});
    }
};

TEST_F(FindInLists, PrintsEachListsRowsAfterItsPathInTheOrderNamed) {
    const Outcome run = test::RunDklist(RunFind, {"отч", disk2, disk1, disk2});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, disk2 + "\tОТЧЁТ.txt\t1\t----\t----\t----\t----\n" + disk1 +
                           "\tОтчёты\t0\t----\t----\t----\t----\n" + disk1 +
                           "\tОтчёты\\отчёт.doc\t2\t----\t----\t----\t----\n" + disk2 +
                           "\tОТЧЁТ.txt\t1\t----\t----\t----\t----\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(FindInLists, SearchesEveryListBelowAFolderInPathOrder) {
    const Outcome all = test::RunDklist(RunFind, {"--in", dir.Path(), "o"});
    EXPECT_EQ(all.status, 2) << "the damaged list is among them";
    EXPECT_EQ(all.out, disk1 + "\tОтчёты\\отчёт.doc\t2\t----\t----\t----\t----\n" + disk1 +
                           "\tother\t0\t----\t----\t----\t----\n" + dir / "sub/deeper/x.dk" +
                           "\tnothing\t0\t----\t----\t----\t----\n");
    EXPECT_EQ(all.err.rfind("dklist: Unpack file error - " + damaged, 0), 0u) << all.err;
    EXPECT_EQ(std::count(all.err.begin(), all.err.end(), '\n'), 1);
}

TEST_F(FindInLists, ReportsListsThatCannotBeOpenedAndSearchesTheOthers) {
    const Outcome run = test::RunDklist(RunFind, {"txt", damaged, dir / "missing.dk", disk2});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, disk2 + "\tОТЧЁТ.txt\t1\t----\t----\t----\t----\n");
    EXPECT_EQ(run.err.find("dklist: Unpack file error - " + damaged), 0u) << run.err;
    EXPECT_NE(run.err.find("dklist: Unpack file error - " + dir / "missing.dk"), std::string::npos);

    struct Case {
        Arguments args;
        std::string err;
    };
    const Case bad[] = {
        {{"", disk1, disk2}, "dklist: find: the query is empty\n"},
        {{"--in", dir.Path()}, ""},
        {{"--in", dir / "missing", "a"}, "dklist: find: " + dir / "missing"},
    };
    for (const Case& c : bad) {
        const Outcome failed = test::RunDklist(RunFind, c.args);
        EXPECT_EQ(failed.status, 1) << c.err;
        EXPECT_EQ(failed.out, "");
        EXPECT_EQ(failed.err.rfind(c.err, 0), 0u) << failed.err;
    }
    const Outcome none = test::RunDklist(RunFind, {"--in", dir / "sub/deeper", "zzz"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
}

// Over several lists a message is of no use unless it says which list it is
// about; and a list that did not fit in memory is not called damaged.
TEST_F(FindInLists, EveryMessageNamesItsListAndMemoryIsNotDamage) {
    const std::string empty = dir / "empty.dk", cut = dir / "cut.dk", big = dir / "big.dk";
    ASSERT_TRUE(mkdk::WriteListFile({}, empty));
    std::vector<std::uint8_t> data = test::Describe("D a\n  F b\n").Data();
    data.resize(data.size() - 100);
    ASSERT_TRUE(mkdk::WriteListFile(data, cut));
    const Outcome run = test::RunDklist(RunFind, {"b", empty, cut, disk2});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "dklist: File is empty! - " + empty + "\n" +
                           "dklist: Error loading file! Perhaps it is corrupted - " + cut +
                           " (the data ends early)\n");

    // Memory runs out while the lists are read: a program limited to 100 MB
    // of address space, and two lists whose matches together want more.
    if (!test::AddressSpaceLimitsWork)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    mkdk::SyntheticShape shape;
    shape.records = 300000;
    shape.fanout = 30;
    shape.depth = 8;
    shape.folderShare = 0.2;
    ASSERT_TRUE(
        PackList(
            [&](DataOutput& data) { return mkdk::WriteSynthetic(shape, test::Cp1251(), data); },
            big, PackOptions{})
            .Done());
    const std::string out = dir / "out", err = dir / "err";
    const std::string command = "ulimit -v 100000; exec '" DKLIST_PROGRAM "' find doc '" + big +
                                "' '" + big + "' >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    const std::string line = "dklist: Not enough memory to open the list - " + big + "\n";
    // The second list may fit once the first gave its memory back.
    const std::string said = test::ReadText(err);
    EXPECT_TRUE(said == line || said == line + line) << said;
}

// Several lists are searched as they are read, without their trees; what is
// printed must still be, row for row, what the one-list search prints. The
// root is listed on opening (its folders come first), no other folder is.
TEST_F(FindInLists, PrintWhatTheOneListSearchPrints) {
    struct Case {
        std::string description;
        std::string mask;
        bool truncated;
    };
    const Case cases[] = {
        {"F a1\nD b\n  F a2\n  D a3\n    F a4\nF a5\nD a6\n  D c\n    F a7\n", "a", false},
        {"root \"D:\\Data\"\nD x\n  F xa\nF ax\n  F b\n", "*x", false},
        {"root \"\"\nF b\nD a\n", "a", false},
        {"F a\nD b\n", "a", true},
        {test::QueryList, "ext:pdf;jpg size:<=2M modified:2024", false},
    };
    for (const Case& c : cases) {
        mkdk::ListBuilder list = test::Describe(c.description);
        if (c.truncated)
            list.PinLastChildIndex(list.Root(), 5);
        const std::string path = dir / "case.dk";
        ASSERT_TRUE(list.WriteListFile(path));
        for (const bool json : {false, true}) {
            Arguments one{path, c.mask}, several{c.mask, path, path};
            if (json) {
                one.push_back("--json");
                several.push_back("--json");
            }
            const Outcome single = test::RunDklist(RunFind, one);
            const Outcome multi = test::RunDklist(RunFind, several);
            std::string rows;
            for (std::size_t at = 0; at < single.out.size();) {
                const std::size_t end = single.out.find('\n', at) + 1;
                const std::string row = single.out.substr(at, end - at);
                rows += json ? "{\"list\":\"" + path + "\"," + row.substr(1) : path + "\t" + row;
                at = end;
            }
            EXPECT_EQ(multi.out, rows + rows) << c.description;
            EXPECT_EQ(multi.err, single.err + single.err);
            EXPECT_EQ(multi.status, c.truncated ? 2 : 0);
            EXPECT_EQ(single.status, c.truncated ? 1 : 0);
        }
    }
}

} // namespace
} // namespace dk::cli

/*
 * Tests the mark and comment commands by running them on a list file and reopening the saved file
 * to check each record. The MarkAndComment fixture builds a small list with Make, and Written
 * reopens the file from disk and finds a node by path, so each check sees what was saved. Other
 * tests check that a failure leaves the file's bytes unchanged, that two processes marking at once
 * never lose a reported mark, that a file size limit is reported as a failure, and how NAME#N
 * picks among equal names.
 */
#include "CliRunner.h"
#include "TestSupport.h"
#include "cli/Commands.h"
#include "list/ExtendedSize.h"
#include "list/OpenList.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace dk::cli {
namespace {

using Outcome = test::CliOutcome;

// A short name for test::RunDklist.
Outcome Dklist(int (*command)(CliSession&, const Arguments&), const Arguments& args) {
    return test::RunDklist(command, args);
}

class MarkAndComment : public test::ListFileTest {
protected:
    // Holds the list the last Written call opened; the node reference Written returns points into
    // it and is only good until the next call.
    std::unique_ptr<OpenList> written;

    void SetUp() override {
        // b.jpg starts at mark 2, the value notneeded writes, and report.txt has a comment, so the
        // tests see these replaced.
        Make("D Фото\n"
             "  F a.jpg\n"
             "  F b.jpg mark=2\n"
             "D Docs\n"
             "  F report.txt comment=old\n"
             "F top\n");
    }
    // The list as it is now on disk.
    ListNode& Written(const std::string& path) {
        // Each call reopens the file, so a check never sees state held by the command that wrote
        // it.
        written = std::make_unique<OpenList>();
        EXPECT_TRUE(written->Open(list).Done());
        ListNode* node = test::At(*written->Root(), path);
        EXPECT_TRUE(node) << path;
        return *node;
    }
};

// needed writes mark 1, notneeded 2 and clear 0, as the checks below show.
TEST_F(MarkAndComment, MarkWritesTheMarksInTheOrderGiven) {
    // The file first: it becomes needed, then its folder makes it needed
    // again. The folder first: its subtree becomes needed, then the file
    // switches back.
    Outcome run = Dklist(RunMark, {list, "needed", "Фото\\a.jpg", "Фото", "top"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Written("Фото/a.jpg").Record->Mark(), 1);
    EXPECT_EQ(Written("Фото/b.jpg").Record->Mark(), 1);
    EXPECT_EQ(Written("top").Record->Mark(), 1);
    EXPECT_EQ(Written("Фото").Record->MarkedBelow(), 1 + 2);

    // Paths may use '\\' or '/' and carry a leading or trailing slash, as "Фото\\a.jpg" and
    // "/Фото/" show; naming the same folder twice is accepted.
    run = Dklist(RunMark, {list, "clear", "Фото", "Фото/a.jpg", "/Фото/"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Written("Фото").Record->Mark(), 0);
    EXPECT_EQ(Written("Фото/a.jpg").Record->Mark(), 0);
    EXPECT_EQ(Written("Фото/b.jpg").Record->Mark(), 0);
    EXPECT_EQ(Written("Фото").Record->MarkedBelow(), 3 + 2 - 1) << "a.jpg named once";

    run = Dklist(RunMark, {list, "notneeded", "Docs", "Docs/report.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Written("Docs").Record->Mark(), 2);
    EXPECT_EQ(Written("Docs/report.txt").Record->Mark(), 0);
}

TEST_F(MarkAndComment, ACommentUpToTheFieldsSizeIsKeptWhole) {
    // In WINDOWS-1251 the letter takes one byte, so 200 + 1 + 54 makes 255 bytes, the largest
    // comment; the failure case with 55 y's makes 256.
    const std::string longest = std::string(200, 'x') + "ж" + std::string(54, 'y');
    const Outcome run = Dklist(RunComment, {list, "Docs/report.txt", longest});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Written("Docs/report.txt").Record->Comment(), test::Enc(longest));
}

TEST_F(MarkAndComment, CommentWritesTheTextAsTheDialogAcceptsIt) {
    // The line break becomes one space, and € and № are kept because the list's code page holds
    // them.
    const Outcome run = Dklist(RunComment, {list, "Docs/report.txt", "первая\r\nвторая € №"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Written("Docs/report.txt").Record->Comment(), test::Enc("первая вторая € №"));
}

TEST_F(MarkAndComment, FailuresWriteNothing) {
    // The file's bytes before any case, compared after each failed run.
    const auto before = test::ReadBytes(list);
    const struct {
        int (*command)(CliSession&, const Arguments&);
        Arguments args;
        std::string message;
    } cases[] = {
        {RunMark, {list, "needed", "top", "Фото/c.jpg"}, "dklist: no entry Фото/c.jpg in " + list},
        {RunMark, {list, "needed", "/"}, "dklist: no entry / in " + list},
        {RunMark, {list, "wanted", "top"}, "dklist: usage"},
        {RunMark, {list, "needed"}, "dklist: usage"},
        {RunComment, {list, "Docs/none.txt", "x"}, "dklist: no entry Docs/none.txt in " + list},
        {RunComment, {list, "Docs/report.txt", ""}, "dklist: Commentary is not entered !\n"},
        // 256 bytes in the list's code page; 255 fit, as the next case shows.
        {RunComment,
         {list, "Docs/report.txt", std::string(128, 'x') + std::string(128, 'y')},
         "dklist: comment: a comment holds at most 255 bytes in WINDOWS-1251; nothing was "
         "changed\n"},
        {RunComment,
         {list, "Docs/report.txt", std::string(200, 'x') + "ж" + std::string(55, 'y')},
         "dklist: comment: a comment holds at most 255 bytes"},
        {RunComment,
         {list, "Docs/report.txt", "Test 漢字 ✓ € №"},
         "dklist: comment: The list's encoding WINDOWS-1251 cannot hold these characters: "
         "漢 字 ✓; nothing was changed\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = Dklist(c.command, c.args);
        EXPECT_EQ(run.status, 1) << c.message;
        // rfind at offset 0 tests that stderr begins with the message.
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_EQ(test::ReadBytes(list), before) << c.message;
    }
}

// Two scripts marking one list at the same moment: each either saves a list
// that holds the other's mark too, or is refused and says so; a mark is never
// lost while its command reports success.
TEST_F(MarkAndComment, TwoMarksAtOnceNeverLoseOne) {
    const char* const paths[] = {"Фото/a.jpg", "Docs/report.txt"};
    int refused = 0;
    // Each round rebuilds the list and forks two children that block reading a pipe; the parent
    // then closes both ends, and both children start together.
    for (int round = 0; round < 20; ++round) {
        Make("D Фото\n  F a.jpg\nD Docs\n  F report.txt\n");
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            children[i] = ::fork();
            if (children[i] == 0) {
                char byte;
                ::close(go[1]);
                // read returns only at end of file, when every write end is shut: each child
                // closes its inherited copy and the parent closes its own below. A failed read
                // exits 3, which the parent counts as another kind of failure.
                if (::read(go[0], &byte, 1) < 0)
                    _exit(3);
                const Outcome run = Dklist(RunMark, {list, "needed", paths[i]});
                // A refusal naming a change by another program exits 1; any other outcome exits
                // with mark's own status, so a status above 1 means another failure. _exit skips
                // the test framework's teardown in the child.
                _exit(run.status == 1 &&
                              run.err.find("changed by another program") != std::string::npos
                          ? 1
                          : run.status);
            }
        }
        ::close(go[0]);
        ::close(go[1]); // both start at once
        int status[2];
        for (int i = 0; i < 2; ++i) {
            ::waitpid(children[i], &status[i], 0);
            ASSERT_TRUE(WIFEXITED(status[i])) << "crashed";
            ASSERT_LE(WEXITSTATUS(status[i]), 1) << "failed another way";
        }
        // Both refused would mean neither mark was saved.
        ASSERT_TRUE(WEXITSTATUS(status[0]) == 0 || WEXITSTATUS(status[1]) == 0);
        for (int i = 0; i < 2; ++i) {
            if (WEXITSTATUS(status[i]) == 0)
                EXPECT_EQ(Written(paths[i]).Record->Mark(), 1)
                    << "round " << round << ": " << paths[i];
            else
                ++refused;
        }
    }
    // The number of refusals is only printed, not checked.
    std::printf("%d of 20 rounds refused one of the two\n", refused);
}

TEST_F(MarkAndComment, AFileSizeLimitIsAReportedFailure) {
    // Names that do not compress, so the new list file is well over the limit.
    std::string description = "F top\n";
    // A fixed seed gives the same 100 random names of 20 lowercase letters on every run.
    std::mt19937 random(9);
    for (int i = 0; i < 100; ++i) {
        description += "F ";
        for (int k = 0; k < 20; ++k)
            description += static_cast<char>('a' + random() % 26);
        description += "\n";
    }
    Make(description);
    const auto before = test::ReadBytes(list);
    const std::string err = dir / "err.txt";
    // ulimit -f 1 caps the size of files the program may write; the file must then fail to save
    // with an exit status of 1, an error message naming File too large, and the old bytes left in
    // place.
    const std::string command =
        "ulimit -f 1; exec '" DKLIST_PROGRAM "' mark '" + list + "' needed top 2>'" + err + "'";
    const int status = std::system(("sh -c \"" + command + "\"").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "killed by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(test::ReadText(err).rfind("dklist: ", 0), 0u) << test::ReadText(err);
    EXPECT_NE(test::ReadText(err).find("File too large"), std::string::npos) << test::ReadText(err);
    EXPECT_EQ(test::ReadBytes(list), before);
}

// Names the code page could not hold ("中文", "日本", "한국") are all stored
// as "??": NAME#N reaches the Nth of equal names in the order ls lists them.
TEST_F(MarkAndComment, EqualNamesAreReachedAsNameNumberInListingOrder) {
    Make("F ?? size=1\n"
         "F ?? size=2\n"
         "D ??\n"
         "  F inside\n"
         "F #2\n");
    // Marks one name, then lists the root's children with mark 1 as kind and size, for example F2
    // for the file of size 2, and clears every form again so the next call starts unmarked.
    auto markedSize = [&](const char* name) {
        const Outcome run = Dklist(RunMark, {list, "needed", name});
        EXPECT_EQ(run.status, 0) << name << run.err;
        std::string marked;
        for (const ListNode* child : Written("").Children)
            if (child->Record->Mark() == 1)
                marked +=
                    (child->Record->IsFolder() ? "D" : "F") +
                    std::to_string(ExtendedToCount(child->Record->SizeBytes().data()).value_or(0)) +
                    " ";
        EXPECT_EQ(Dklist(RunMark, {list, "clear", "??#1", "??#2", "??#3", "#2"}).status, 0);
        return marked;
    };
    // ls lists the folder first, then the files as the listing's pass leaves them.
    EXPECT_EQ(markedSize("??"), "D0 ");
    EXPECT_EQ(markedSize("??#1"), "D0 ");
    EXPECT_EQ(markedSize("??#2"), "F2 ");
    EXPECT_EQ(markedSize("??#3"), "F1 ");
    // The path goes on to inside, which is not a root child, so no root entry shows as marked.
    EXPECT_EQ(markedSize("??#1/inside"), "") << "a path goes on below the one chosen";
    EXPECT_EQ(markedSize("#2"), "F0 ") << "a name that holds #2 itself";
    // A number beyond the three equal names, zero, no digits and a non-digit all fail.
    for (const char* missing : {"??#4", "??#0", "??#", "??#x"})
        EXPECT_NE(Dklist(RunMark, {list, "needed", missing}).status, 0) << missing;
}

} // namespace
} // namespace dk::cli

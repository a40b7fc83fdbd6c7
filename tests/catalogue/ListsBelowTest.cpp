/*
 * Tests ListsBelow, which walks a folder tree and collects files whose names end in ".dk" in any
 * case, sorted by full path. A folder it cannot open is recorded in Unreadable rather than failing
 * the walk. The first test checks the name rule, that a folder named like a list is entered rather
 * than listed, and that a link back up is not followed. It also checks that a missing start folder
 * is an error carrying errno and the path. The second runs the walk in a child process without
 * root, so that one folder cannot be read.
 */
#include "catalogue/ListsBelow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace dk {
namespace {

namespace fs = std::filesystem;

TEST(ListsBelow, FindsListFilesBelowAFolderInPathOrder) {
    test::TempDir dir;
    fs::create_directories(dir / "b/deeper");
    fs::create_directories(dir / "a.dk"); // a folder, however it is named
    for (const char* name :
         {"z.dk", "b/deeper/c.dk", "b/x.DK", "b/notes.txt", "b/dk", "m.dkx", "a.dk/inside.dk"})
        std::ofstream(dir / name) << "x";
    // A link back up would loop if followed.
    fs::create_directory_symlink(dir.Path(), dir / "b/deeper/up");

    ListsFound found;
    // No path through "b/deeper/up" appears below, so the link was not entered.
    ASSERT_TRUE(ListsBelow(dir.Path(), found).Done());
    // Sorted by full path, so "a.dk/inside.dk" precedes "b/...". "x.DK" counts, while "notes.txt",
    // "dk" and "m.dkx" do not.
    EXPECT_EQ(found.Lists, (std::vector<std::string>{dir / "a.dk/inside.dk", dir / "b/deeper/c.dk",
                                                     dir / "b/x.DK", dir / "z.dk"}));
    EXPECT_TRUE(found.Unreadable.empty());

    ListsFound none;
    // A missing start folder fails the whole call, unlike an unreadable folder below it, and adds
    // nothing to Lists.
    const Result<ListsBelowCode> missing = ListsBelow(dir / "missing", none);
    EXPECT_EQ(missing.Code, ListsBelowCode::FolderUnreadable);
    EXPECT_EQ(missing.SystemError, ENOENT);
    EXPECT_NE(missing.Detail.find(dir / "missing"), std::string::npos);
    EXPECT_TRUE(none.Lists.empty());
}

// Root reads every folder; the walk is then made by a user who cannot.
TEST(ListsBelow, AFolderThatCannotBeReadIsNamedNotPassedOverInSilence) {
    test::TempDir dir;
    fs::create_directories(dir / "tree/locked/inner");
    fs::create_directories(dir / "tree/open");
    for (const char* name : {"tree/open/a.dk", "tree/locked/b.dk", "tree/locked/inner/c.dk"})
        std::ofstream(dir / name) << "x";
    // Modes are set explicitly, so the outcome depends only on "locked" having none.
    fs::permissions(dir.Path(), fs::perms::all);
    fs::permissions(dir / "tree", fs::perms::all);
    fs::permissions(dir / "tree/open", fs::perms::all);
    fs::permissions(dir / "tree/locked", fs::perms::none);

    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    // The walk runs in a forked child because a process that gives up root cannot take it back;
    // the parent keeps its identity to restore the modes afterwards.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // Permission bits do not stop root, so a root run drops to group and user 65534. The group
        // goes first, since after setuid the process may no longer change it; exit 3 marks a
        // failed drop.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        ListsFound found;
        const bool done = ListsBelow(dir / "tree", found).Done();
        // The child hands its findings to the parent as text through the pipe.
        std::string report = done ? "" : "failed\n";
        for (const std::string& list : found.Lists)
            report += "list " + list + "\n";
        for (const UnreadableFolder& folder : found.Unreadable)
            report += "unreadable " + folder.Path + ": " + folder.Reason +
                      (folder.SystemError == EACCES ? " (EACCES)" : "") + "\n";
        const bool written =
            ::write(channel[1], report.data(), report.size()) == ssize_t(report.size());
        ::_exit(written ? 0 : 4);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    // Reads until the child's end closes at exit. The parent closed its own write end first, or
    // read would never see end of file.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Modes are restored before the assertion, which may return early, so even a failing run
    // leaves the temporary folder removable.
    fs::permissions(dir / "tree/locked", fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Neither "inner" nor either list inside "locked" is reached, and "locked" is named once, with
    // the system's reason and EACCES.
    EXPECT_EQ(report, "list " + dir / "tree/open/a.dk" + "\nunreadable " + dir / "tree/locked" +
                          ": Permission denied (EACCES)\n");
}

} // namespace
} // namespace dk

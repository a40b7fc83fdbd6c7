#include "catalogue/CatalogueFind.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace dk {
namespace {

namespace fs = std::filesystem;

TEST(CatalogueFind, FindsListFilesBelowAFolderInPathOrder) {
    test::TempDir dir;
    fs::create_directories(dir / "b/deeper");
    fs::create_directories(dir / "a.dk"); // a folder, however it is named
    for (const char* name :
         {"z.dk", "b/deeper/c.dk", "b/x.DK", "b/notes.txt", "b/dk", "m.dkx", "a.dk/inside.dk"})
        std::ofstream(dir / name) << "x";
    fs::create_directory_symlink(dir / "b", dir / "link");

    std::vector<std::string> lists, unreadable;
    ASSERT_TRUE(ListFilesUnder(dir.Path(), lists, unreadable).Done());
    EXPECT_EQ(lists, (std::vector<std::string>{dir / "a.dk/inside.dk", dir / "b/deeper/c.dk",
                                               dir / "b/x.DK", dir / "z.dk"}));
    EXPECT_TRUE(unreadable.empty());

    std::vector<std::string> none;
    const Result<FindListsCode> missing = ListFilesUnder(dir / "missing", none, unreadable);
    EXPECT_EQ(missing.Code, FindListsCode::FolderUnreadable);
    EXPECT_NE(missing.Detail.find(dir / "missing"), std::string::npos);
    EXPECT_TRUE(none.empty());
}

// Root reads every folder; the walk is then made by a user who cannot.
TEST(CatalogueFind, AFolderThatCannotBeReadIsNamedNotPassedOverInSilence) {
    test::TempDir dir;
    fs::create_directories(dir / "tree/locked/inner");
    fs::create_directories(dir / "tree/open");
    for (const char* name : {"tree/open/a.dk", "tree/locked/b.dk", "tree/locked/inner/c.dk"})
        std::ofstream(dir / name) << "x";
    fs::permissions(dir.Path(), fs::perms::all);
    fs::permissions(dir / "tree", fs::perms::all);
    fs::permissions(dir / "tree/open", fs::perms::all);
    fs::permissions(dir / "tree/locked", fs::perms::none);

    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        std::vector<std::string> lists, unreadable;
        const bool done = ListFilesUnder(dir / "tree", lists, unreadable).Done();
        std::string report = done ? "" : "failed\n";
        for (const std::string& list : lists)
            report += "list " + list + "\n";
        for (const std::string& folder : unreadable)
            report += "unreadable " + folder + "\n";
        const bool written =
            ::write(channel[1], report.data(), report.size()) == ssize_t(report.size());
        ::_exit(written ? 0 : 4);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    fs::permissions(dir / "tree/locked", fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(report, "list " + dir / "tree/open/a.dk" + "\nunreadable " + dir / "tree/locked" +
                          ": Permission denied\n");
}

TEST(CatalogueFind, HandsOutcomesOverInItemOrderWhateverOrderTheyFinishIn) {
    // Item 0 finishes only after every other item has: the later ones wait
    // for it and still come out after it.
    constexpr std::size_t count = 6;
    for (unsigned workers : {1u, 2u, 4u, 16u}) {
        std::mutex mutex;
        std::condition_variable othersDone;
        std::size_t done = 0;
        std::vector<std::size_t> order;
        RunInOrder(
            count, workers,
            [&](std::size_t item) {
                std::unique_lock<std::mutex> lock(mutex);
                if (item == 0 && workers > 1)
                    othersDone.wait(lock, [&] { return done == count - 1; });
                ++done;
                othersDone.notify_all();
                return ListOutput{item == 3, "out" + std::to_string(item), ""};
            },
            [&](std::size_t item, ListOutput& outcome) {
                EXPECT_EQ(outcome.Out, "out" + std::to_string(item));
                EXPECT_EQ(outcome.Failed, item == 3);
                order.push_back(item);
            });
        EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5})) << workers << " workers";
    }
    bool called = false;
    RunInOrder(
        0, 0, [&](std::size_t) { return ListOutput{}; },
        [&](std::size_t, ListOutput&) { called = true; });
    EXPECT_FALSE(called);
}

} // namespace
} // namespace dk

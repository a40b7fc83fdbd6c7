/*
 * Tests opening and saving a catalogue of several list files written into a temporary folder.
 * OpenCatalogue must keep readable lists in path order, report a damaged one once, and, when
 * cancelled, name the unstarted paths in order. SaveChangedLists must write only changed lists,
 * leave the others byte for byte, and on a cancel keep that list and later ones as they were on
 * disk. StepCounter counts the progress both report and can ask to cancel after a chosen number of
 * steps. TMP points at the fixture's own folder so leftover temporary files can be checked.
 */
#include "TestSupport.h"
#include "catalogue/OpenCatalogue.h"
#include "marks/Marks.h"
#include "output/SaveChangedLists.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace dk {
namespace {

// Counts steps, the compression's too, and asks to stop once `cancelAt`
// steps are in (never when negative).
struct StepCounter : ProgressSink {
    // Counts every step reported; Advance adds n at once.
    std::int64_t steps = 0;
    std::int64_t cancelAt = -1;
    void Step() override { ++steps; }
    void Advance(std::int64_t n) override { steps += n; }
    // A cancelAt of 0 asks to cancel before any step is reported.
    bool CancelRequested() const override { return cancelAt >= 0 && steps >= cancelAt; }
};

class CatalogueLists : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string tmp = dir / "tmp";
    // Redirects temporary files to `tmp`, which the cancelled-save test expects to find empty.
    test::ScopedEnv tmpVar{"TMP", tmp.c_str()};

    void SetUp() override { std::filesystem::create_directory(tmp); }

    // A list whose root is named after it, so each is told apart when open.
    std::string MakeList(const std::string& name) {
        // Each list has a root "D:\\" plus the file name, a folder "docs" holding "a.txt", and
        // "b.txt" at the root.
        const std::string path = dir / name;
        mkdk::ListBuilder builder("D:\\" + name);
        const auto folder = builder.Folder(builder.Root(), "docs");
        builder.File(folder, "a.txt");
        builder.File(builder.Root(), "b.txt");
        std::string error;
        EXPECT_TRUE(builder.WriteListFile(path, &error)) << error;
        return path;
    }

    std::vector<std::unique_ptr<CatalogueList>> OpenAll(const std::vector<std::string>& paths) {
        // Every given list must open, in the order of `paths`.
        CatalogueOpen opened = OpenCatalogue(paths, test::Cp1251());
        EXPECT_TRUE(opened.Failed.empty());
        EXPECT_EQ(opened.Opened.size(), paths.size());
        return std::move(opened.Opened);
    }

    static void MarkFirstEntry(OpenList& list) {
        // Marks the root's first child Needed, which makes the list count as changed.
        ListNode* first = list.Root()->Children[0];
        ASSERT_TRUE(MarkEntries(list, MarkCommand::Needed, std::span<ListNode* const>(&first, 1)));
    }
};

TEST_F(CatalogueLists, OpensEveryReadableListInOrderAndNamesTheDamagedOneOnce) {
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i)
        paths.push_back(MakeList("disk" + std::to_string(i) + ".dk"));
    // Its data ends inside the last record.
    std::vector<std::uint8_t> cut = test::ListData(paths[3]);
    // Dropping the last 100 bytes cuts the last record short, which the open must report as
    // DataTruncated.
    cut.resize(cut.size() - 100);
    std::string error;
    ASSERT_TRUE(mkdk::WriteListFile(cut, paths[3], &error)) << error;

    StepCounter progress;
    const CatalogueOpen opened = OpenCatalogue(paths, test::Cp1251(), &progress);
    // One step per list, the failed one included: seven.
    EXPECT_EQ(progress.steps, 7);
    ASSERT_EQ(opened.Failed.size(), 1u);
    EXPECT_EQ(opened.Failed[0].Path, paths[3]);
    EXPECT_EQ(opened.Failed[0].Outcome.Code, LoadCode::DataTruncated);
    EXPECT_TRUE(opened.NotStarted.empty());
    ASSERT_EQ(opened.Opened.size(), 6u);
    // `at` walks Opened, which skips the failed path, so for i above 3 the list is Opened[i - 1].
    std::size_t at = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i == 3)
            continue;
        const CatalogueList& list = *opened.Opened[at++];
        const std::string name = "disk" + std::to_string(i) + ".dk";
        EXPECT_EQ(list.List->Path(), paths[i]);
        EXPECT_EQ(list.List->Root()->Record.Name(), "D:\\" + name);
        EXPECT_FALSE(list.List->Changed());
        // The folder tree stands linked to its own list's records.
        ASSERT_EQ(list.Tree.Size(), 2u);
        EXPECT_EQ(list.Tree.Caption(*list.Tree.Root()), name);
        EXPECT_EQ(list.Tree.Root()->Children[0]->Entry, list.List->Root()->Children[0]);
    }
}

TEST_F(CatalogueLists, ACancelledOpenStartsNoFurtherListAndKeepsThoseOpened) {
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i)
        paths.push_back(MakeList("disk" + std::to_string(i) + ".dk"));
    // At 0 the cancel comes before any list is read, so none opens; at 1 it comes after at least
    // the first list's step.
    for (const std::int64_t cancelAt : {0, 1}) {
        StepCounter progress;
        progress.cancelAt = cancelAt;
        const CatalogueOpen opened = OpenCatalogue(paths, test::Cp1251(), &progress);
        EXPECT_EQ(progress.steps, cancelAt);
        EXPECT_TRUE(opened.Failed.empty());
        // Lists being read when the cancel came are finished, how many
        // depends on the workers' pace; the rest, in order, never start.
        if (cancelAt == 0)
            EXPECT_TRUE(opened.Opened.empty());
        else
            EXPECT_FALSE(opened.Opened.empty());
        // Every path ends either opened or not started. Opened must be a prefix of `paths`, and
        // NotStarted the rest.
        ASSERT_EQ(opened.Opened.size() + opened.NotStarted.size(), paths.size());
        for (std::size_t i = 0; i < opened.Opened.size(); ++i)
            EXPECT_EQ(opened.Opened[i]->List->Path(), paths[i]);
        for (std::size_t i = 0; i < opened.NotStarted.size(); ++i)
            EXPECT_EQ(opened.NotStarted[i], paths[opened.Opened.size() + i]);
    }
}

TEST_F(CatalogueLists, SavesTheChangedListsAndLeavesTheOtherByteForByte) {
    const std::vector<std::string> paths{MakeList("a.dk"), MakeList("b.dk"), MakeList("c.dk")};
    auto lists = OpenAll(paths);
    const std::vector<std::uint8_t> untouched = test::ReadBytes(paths[1]);
    MarkFirstEntry(*lists[0]->List);
    MarkFirstEntry(*lists[2]->List);
    std::vector<OpenList*> open{lists[0]->List.get(), lists[1]->List.get(), lists[2]->List.get()};
    EXPECT_EQ(ChangedLists(open), (std::vector<OpenList*>{open[0], open[2]}));

    // Taken before saving, while both marked lists still count as changed.
    const std::int64_t total = ChangedListsProgressTotal(open);
    StepCounter progress;
    const std::vector<ListSaveOutcome> saved = SaveChangedLists(open, &progress);
    // The bar reaches its end over both lists, and goes no further.
    EXPECT_GE(progress.steps, total - 2);
    EXPECT_LE(progress.steps, total);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].State, ListSaveState::Saved);
    EXPECT_EQ(saved[1].State, ListSaveState::Unchanged);
    EXPECT_EQ(saved[2].State, ListSaveState::Saved);
    // Saved lists no longer count as changed.
    EXPECT_TRUE(ChangedLists(open).empty());
    EXPECT_EQ(test::ReadBytes(paths[1]), untouched);
    // Reopening from disk proves the marks were written to the two changed files.
    for (const std::size_t i : {0u, 2u}) {
        OpenList again;
        ASSERT_TRUE(again.Open(paths[i]).Done());
        EXPECT_EQ(again.Root()->Children[0]->Record.Mark(), mark::Needed) << paths[i];
    }
}

TEST_F(CatalogueLists, ACancelledSaveKeepsThatListAsItWasAndSavesNoFurtherOne) {
    const std::vector<std::string> paths{MakeList("a.dk"), MakeList("b.dk"), MakeList("c.dk")};
    auto lists = OpenAll(paths);
    std::vector<OpenList*> open;
    for (auto& list : lists) {
        MarkFirstEntry(*list->List);
        open.push_back(list->List.get());
    }
    const std::vector<std::uint8_t> second = test::ReadBytes(paths[1]);
    const std::vector<std::uint8_t> third = test::ReadBytes(paths[2]);

    StepCounter progress;
    // In the middle of the second list's records.
    progress.cancelAt = SaveProgressTotal(open[0]->Records()) + 2;
    const std::vector<ListSaveOutcome> saved = SaveChangedLists(open, &progress);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].State, ListSaveState::Saved);
    EXPECT_EQ(saved[1].State, ListSaveState::Cancelled);
    EXPECT_EQ(saved[1].Outcome.Code, SaveCode::Cancelled);
    EXPECT_EQ(saved[2].State, ListSaveState::NotAttempted);
    // The cancelled and the never-attempted lists stay changed, and their files keep their old
    // bytes.
    EXPECT_EQ(ChangedLists(open), (std::vector<OpenList*>{open[1], open[2]}));
    EXPECT_EQ(test::ReadBytes(paths[1]), second);
    EXPECT_EQ(test::ReadBytes(paths[2]), third);
    // The cancelled save's temporary output must not be left in TMP.
    EXPECT_TRUE(test::Names(tmp).empty());
}

} // namespace
} // namespace dk

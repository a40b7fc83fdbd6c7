/*
 * Tests SortRows on shown listings. For every column and both directions, the rows reorder while
 * folders stay above files, a ".." row stays on top, and the loaded tree keeps its own order.
 * EntryAt, RowOfEntry and ResultPath must follow the sorted rows, so marks made through
 * SelectedEntries and a later save act on the records the rows show. Listed loads Fixture fresh
 * into an OpenList and lists one folder; its Sort passes the codec's upper-case table. TimeKey
 * turns time texts into numbers that order moments.
 */
#include "browse/RowSort.h"
#include "TestSupport.h"
#include "browse/BrowseState.h"
#include "browse/ListFolder.h"
#include "browse/ListingTexts.h"
#include "browse/ShowSearchResults.h"
#include "list/DataOutput.h"
#include "list/WriteNode.h"
#include "marks/Marks.h"

#include <gtest/gtest.h>
#include <iterator>

namespace dk {
namespace {

using test::Enc;

// Each column orders the files differently from the listing's own order and
// from the others; text order and value order disagree where a sort by the
// shown text would go wrong: sizes "2" and "10" KiB and above 4 GiB (where 32
// bits wrap), days before months in times, upper and lower case, Cyrillic
// letters whose cases lie on either side of the Latin ones.
// The listing's own order (folders first): beta Alpha b.txt c.TXT A.doc a.bin
// банан Яблоко.
const char* const Fixture = R"(root "C:\"
F b.txt size=4294967396 created="02.01.2024 10:00:00" modified="09.12.2023 08:00:00" attr=0x10 comment="zeta"
F A.doc size=1024 created="10.01.2023 10:00:00" modified="01.01.2024 00:00:00" attr=0x01
D beta size=5000 created="05.05.2020 00:00:00"
  F inner.txt
F c.TXT size=6442450944 modified="31.12.2023 23:59:59" attr=0x11 comment="Alpha"
D Alpha size=100 created="01.01.2021 00:00:00" attr=0x10 comment="mid"
F a.bin size=0 created="10.01.2023 09:59:59" attr=0x00
F банан size=2048 created="31.12.2022 23:00:00" modified="2023-06-01 12:00:00" attr=0x12 comment="beta"
F Яблоко size=10240 created="01.02.2023 00:00:00" modified="09.12.2023 07:59:59" attr=0x20 comment="Zed"
)";

// Each Listed holds its own freshly loaded list and a listing of the root, or of the named folder,
// under "C:\\".
struct Listed {
    OpenList list;
    BrowseState browse;
    explicit Listed(const std::string& folder = "") {
        list.Adopt(test::LoadDescription(Fixture));
        // An empty folder name lists the root itself.
        ListNode* node = folder.empty() ? list.Root() : test::At(*list.Root(), folder);
        EXPECT_TRUE(node);
        ListFolder(browse.Shown, *node, *list.Root(), "C:\\");
    }
    void Sort(int column, bool descending) {
        // Column -1 leaves the listing's own order, as the first case below shows.
        SortRows(browse.Shown, {column, descending}, &list.Codec().UpperTable());
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        // Decodes each row's caption, so it reads the order the view shows rather than the tree's.
        for (std::size_t row = 0; row < browse.Shown.RowCount(); ++row)
            rows.push_back(list.Codec().Decode(browse.Shown.Caption(row)));
        return rows;
    }
    std::vector<std::string> Children() const {
        std::vector<std::string> names;
        // Reads the root's children directly, which is the tree's own order, to prove sorting
        // touched only the view.
        for (const ListNode* child : list.Root()->Children)
            names.push_back(list.Codec().Decode(child->Record->Name()));
        return names;
    }
};

using Names = std::vector<std::string>;
// Folders first, then files in fixture order.
const Names OwnOrder = {"beta", "Alpha", "b.txt", "c.TXT", "A.doc", "a.bin", "банан", "Яблоко"};

// In the ascending size case, банан (2048) comes before Яблоко (10240), though the text "2" sorts
// after "10". Also, b.txt (4294967396) comes after both, where a 32-bit wrap would make it 100.
// Folders are ordered among themselves but always stay above files.
TEST(RowSort, EachColumnBothWaysFoldersFirst) {
    struct Case {
        int column;
        bool descending;
        Names rows;
    };
    // clang-format off
    const Case cases[] = {
        {-1, false, OwnOrder},
        {NameColumn, false, {"Alpha", "beta", "a.bin", "A.doc", "b.txt", "c.TXT", "банан", "Яблоко"}},
        {NameColumn, true, {"beta", "Alpha", "Яблоко", "банан", "c.TXT", "b.txt", "A.doc", "a.bin"}},
        {SizeColumn, false, {"Alpha", "beta", "a.bin", "A.doc", "банан", "Яблоко", "b.txt", "c.TXT"}},
        {SizeColumn, true, {"beta", "Alpha", "c.TXT", "b.txt", "Яблоко", "банан", "A.doc", "a.bin"}},
        // An empty time comes before every time.
        {CreatedColumn, false, {"beta", "Alpha", "c.TXT", "банан", "a.bin", "A.doc", "Яблоко", "b.txt"}},
        {CreatedColumn, true, {"Alpha", "beta", "b.txt", "Яблоко", "A.doc", "a.bin", "банан", "c.TXT"}},
        // Equal times (the folders have none) keep the listing's order either way.
        {ModifiedColumn, false, {"beta", "Alpha", "a.bin", "банан", "Яблоко", "b.txt", "c.TXT", "A.doc"}},
        {ModifiedColumn, true, {"beta", "Alpha", "A.doc", "c.TXT", "b.txt", "Яблоко", "банан", "a.bin"}},
        // "----" < "A" < "HA" < "R" < "RA" < "T", not the bits' order.
        {AttributesColumn, false, {"beta", "Alpha", "a.bin", "b.txt", "банан", "A.doc", "c.TXT", "Яблоко"}},
        {AttributesColumn, true, {"Alpha", "beta", "Яблоко", "c.TXT", "A.doc", "банан", "b.txt", "a.bin"}},
        // "----" < "Alpha" < "beta" < "Zed" < "zeta", case folded.
        {CommentColumn, false, {"beta", "Alpha", "A.doc", "a.bin", "c.TXT", "банан", "Яблоко", "b.txt"}},
        {CommentColumn, true, {"Alpha", "beta", "b.txt", "Яблоко", "банан", "c.TXT", "A.doc", "a.bin"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A fresh Listed per case, so each sort starts from the listing's own order rather than
        // the previous case's.
        Listed listed;
        listed.Sort(c.column, c.descending);
        EXPECT_EQ(listed.Rows(), c.rows)
            << "column " << c.column << (c.descending ? " down" : " up");
        // A sort reorders only the rows; the tree's children must stay as loaded.
        EXPECT_EQ(listed.Children(), OwnOrder) << "the tree keeps its order";
        // Each row's entry must be the record its caption names, so EntryAt follows the sort.
        for (std::size_t row = 0; row < listed.browse.Shown.RowCount(); ++row)
            EXPECT_EQ(listed.list.Codec().Decode(listed.browse.Shown.EntryAt(row)->Record->Name()),
                      c.rows[row])
                << "the entry behind row " << row << " is the one it shows";
    }
}

TEST(RowSort, TheParentRowStaysFirstAndANewListingStartsInItsOwnOrder) {
    Listed listed("beta");
    ShownList& shown = listed.browse.Shown;
    // With a ".." row, even a descending name sort keeps it on row 0. Its entry is null, and row 1
    // maps to the folder's only entry.
    listed.Sort(NameColumn, true);
    EXPECT_EQ(listed.Rows(), (Names{"..", "inner.txt"}));
    EXPECT_EQ(shown.EntryAt(0), nullptr);
    EXPECT_EQ(shown.EntryAt(1), shown.CurrentEntries[0]);

    ListFolder(shown, *listed.list.Root(), *listed.list.Root(), "C:\\");
    listed.Sort(SizeColumn, false);
    // A sort leaves the view marked as sorted. Listing another folder below must clear this, so
    // beta appears in its own order.
    ASSERT_TRUE(shown.Sorted());
    ListFolder(shown, *test::At(*listed.list.Root(), "beta"), *listed.list.Root(), "C:\\beta\\");
    EXPECT_FALSE(shown.Sorted()) << "another listing drops an order of other entries";
    EXPECT_EQ(listed.Rows(), (Names{"..", "inner.txt"}));
}

TEST(RowSort, ResultViewSortsByThePathShownAndKeepsPathsWithTheirEntries) {
    Listed listed;
    BrowseState& browse = listed.browse;
    const OpenList& list = listed.list;
    // Results in the order a search gives: the folder "b\x" before the files.
    auto doc = test::LoadDescription("root \"C:\\\"\nD b\n  D x\n  F Z.txt\nF a.txt\n");
    SearchState search;
    search.SearchBase = "C:";
    search.SearchResults = {test::At(*doc->Root(), "b/x"), test::At(*doc->Root(), "b/Z.txt"),
                            test::At(*doc->Root(), "a.txt")};
    for (const char* path : {"C:\\b\\x", "C:\\b\\Z.txt", "C:\\a.txt"})
        search.ResultPaths.push_back(path);
    // Captions are paths relative to SearchBase, e.g. "b\\x" for "C:\\b\\x", in the order the
    // search gave them.
    ShowSearchResults(browse.Shown, search);
    SortRows(browse.Shown, {NameColumn, false}, &list.Codec().UpperTable());
    // The shown path decides the order, but the folder "b\\x" still comes first. So "a.txt"
    // precedes "b\\Z.txt" only among the files.
    EXPECT_EQ(listed.Rows(), (Names{"b\\x", "a.txt", "b\\Z.txt"}));
    // A result's path moves with its row: row 1 now shows "a.txt" and so carries "C:\\a.txt".
    EXPECT_EQ(browse.Shown.ResultPath(1), "C:\\a.txt");
    EXPECT_EQ(browse.Shown.EntryAt(2), search.SearchResults[1]);
    // Result 1 ("b\\Z.txt") now sits on row 2, so RowOfEntry maps search order to row.
    EXPECT_EQ(browse.Shown.RowOfEntry(1), 2u);
}

TEST(RowSort, TimeKeysOrderMomentsNotTexts) {
    // A text with no date gives key 0, which puts empty times before every dated one.
    EXPECT_EQ(TimeKey(""), 0u);
    EXPECT_EQ(TimeKey("----"), 0u);
    EXPECT_EQ(TimeKey("12:30"), 0u) << "no date";
    // Mixes day-first dotted dates, year-first dates with "-" or "/", one-digit fields and missing
    // times. Each entry must key strictly above the one before, e.g. "09.01.2000 23:59:59" below
    // "10.01.2000".
    const char* const ascending[] = {
        "31.12.1999",       "01.01.2000 00:00:00", "01.01.2000 00:00:01",
        "2000-01-01 00:01", "09.01.2000 23:59:59", "10.01.2000",
        "01.02.2000 0:0:0", "2000/12/31 23:59:59", "1.1.2001",
    };
    for (std::size_t i = 1; i < std::size(ascending); ++i)
        EXPECT_LT(TimeKey(ascending[i - 1]), TimeKey(ascending[i]))
            << ascending[i - 1] << " before " << ascending[i];
    // One moment written day-first and year-first must give one key.
    EXPECT_EQ(TimeKey("05.06.2007 08:09:10"), TimeKey("2007-06-05 08:09:10"));
}

TEST(RowSort, MarksActOnTheEntriesTheSortedRowsShow) {
    Listed listed;
    const OpenList& list = listed.list;
    listed.Sort(SizeColumn, true);
    // Rows 3 and 4 now show c.TXT and b.txt; unsorted they show beta and b.txt.
    ASSERT_EQ(listed.Rows()[2], "c.TXT");
    ASSERT_EQ(listed.Rows()[3], "b.txt");
    // Rows {3, 2} map through the sort to b.txt and c.TXT, so exactly those two records in the
    // tree get the Needed mark.
    ASSERT_TRUE(MarkEntries(listed.list, MarkCommand::Needed,
                            SelectedEntries(listed.browse.Shown, {3, 2})));
    for (const ListNode* child : list.Root()->Children) {
        const std::string name = list.Codec().Decode(child->Record->Name());
        const bool marked = name == "c.TXT" || name == "b.txt";
        EXPECT_EQ(child->Record->Mark(), marked ? mark::Needed : mark::None) << name;
    }
}

TEST(RowSort, ASaveAfterSortingWritesWhatItWouldUnsorted) {
    // The same marks made on a sorted and on an unsorted listing.
    std::vector<std::uint8_t> written[2];
    for (int sorted = 0; sorted < 2; ++sorted) {
        Listed listed;
        BrowseState& browse = listed.browse;
        OpenList& list = listed.list;
        // Only the second pass sorts; picking rows by caption selects the same three records in
        // both passes.
        if (sorted)
            listed.Sort(NameColumn, true);
        std::vector<std::size_t> rows;
        for (std::size_t row = 0; row < browse.Shown.RowCount(); ++row) {
            const std::string name = list.Codec().Decode(browse.Shown.Caption(row));
            if (name == "Alpha" || name == "A.doc" || name == "Яблоко")
                rows.push_back(row);
        }
        ASSERT_EQ(rows.size(), 3u);
        ASSERT_TRUE(MarkEntries(listed.list, MarkCommand::NotNeeded,
                                SelectedEntries(listed.browse.Shown, rows)));
        // Marking through sorted rows must not reorder the tree the save writes from.
        EXPECT_EQ(listed.Children(), OwnOrder);
        MemoryOutput out;
        ASSERT_EQ(WriteListData(list.Records(), out, nullptr).Code, WriteCode::Done);
        written[sorted] = out.Bytes;
    }
    // Rules out two empty outputs comparing equal.
    EXPECT_FALSE(written[0].empty());
    // Marks made through a sorted view must give the same bytes as through the unsorted one, since
    // the save writes the records in tree order.
    EXPECT_EQ(written[1], written[0]);
}

} // namespace
} // namespace dk

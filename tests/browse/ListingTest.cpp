/*
 * Tests how a list becomes rows and texts. It covers sizes shown in KiB, attribute letters, and
 * dashes for empty fields. It checks FoldersFirst against a reference exchange pass, and the rows
 * ListFolder builds with and without a ".." parent row. It also checks the folder tree's captions,
 * images, local paths, child rows and the lookup from a list entry to its tree node.
 */
#include "TestSupport.h"
#include "browse/FolderTree.h"
#include "browse/FoldersFirst.h"
#include "browse/ListFolder.h"
#include "browse/ListingTexts.h"
#include "list/ExtendedSize.h"
#include "list/ReadNode.h"

#include <gtest/gtest.h>
#include <random>

namespace dk {
namespace {

using test::Enc;

// The cases fix the rounding. 1536 shows 2, 2560 also shows 2 and 3584 shows 4, while any non-zero
// size below 1 KiB shows 1. 1<<50 bytes is 2^40 KiB, past 32 bits. Each size goes through the
// 10-byte extended encoding, as a record stores it.
TEST(ListingTexts, SizeInKibibytes) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"},          {1, "1"},
        {512, "1"},        {1024, "1"},
        {1536, "2"},       {2560, "2"},
        {3584, "4"},       {1048576, "1024"},
        {1572864, "1536"}, {1ull << 50, "1099511627776"}};
    for (const auto& [bytes, text] : cases) {
        std::uint8_t size[10];
        EncodeExtended(bytes, size);
        EXPECT_EQ(SizeText(size), text) << bytes;
    }
}

TEST(ListingTexts, AttributeLetters) {
    const std::pair<int, const char*> cases[] = {
        {0x00, "----"}, {0x21, "RT"}, {0x80, "E"}, {0x81, "RE"}, {0xFF, "RHSVATCE"}};
    for (const auto& [bits, text] : cases)
        EXPECT_EQ(AttributesText(static_cast<std::uint8_t>(bits)), text) << bits;
}

TEST(ListingTexts, EmptyTimesAndCommentsShowDashes) {
    ListRecord r;
    EXPECT_EQ(ColumnText(r, CreatedColumn), "----");
    EXPECT_EQ(ColumnText(r, ModifiedColumn), "----");
    EXPECT_EQ(ColumnText(r, CommentColumn), "----");
    r.SetComment("note");
    EXPECT_EQ(ColumnText(r, CommentColumn), "note");
}

// The exchange pass exactly as it has always been written: quadratic.
std::string ExchangePass(std::string kinds) {
    // Each position i scans every later j and swaps whenever a file stands before a folder. For
    // "FDFD", i=0 swaps with j=1 to give "DFFD", then i=1 swaps with j=3 to give "DDFF". Files can
    // change their relative order this way.
    for (std::size_t i = 0; i + 1 < kinds.size(); ++i)
        for (std::size_t j = i + 1; j < kinds.size(); ++j)
            if (kinds[i] == 'F' && kinds[j] == 'D')
                std::swap(kinds[i], kinds[j]);
    return kinds;
}

TEST(FoldersFirst, GivesTheExchangePassOrder) {
    // Entries are tagged with their original position, so a permutation
    // that merely sorts the kinds right but moves files differently fails.
    std::mt19937 random(11);
    // The seed is fixed, so a failing trial number can be rerun. 'X' is neither file nor folder
    // and never satisfies the swap test at i or at j.
    for (int trial = 0; trial < 3000; ++trial) {
        // Lengths run from 0 to 13, including 0 and 1, where there is nothing to swap.
        const std::size_t count = random() % 14;
        std::vector<std::pair<char, int>> entries;
        for (std::size_t i = 0; i < count; ++i)
            entries.push_back({"DFFX"[random() % 4], static_cast<int>(i)});
        // The reference, with positions carried along.
        auto expected = entries;
        for (std::size_t i = 0; i + 1 < count; ++i)
            for (std::size_t j = i + 1; j < count; ++j)
                if (expected[i].first == 'F' && expected[j].first == 'D')
                    std::swap(expected[i], expected[j]);
        // FoldersFirstPass sees the entries only through a kind accessor and a swap callback, so
        // the same order must come out of those calls alone.
        FoldersFirstPass(
            count, [&](std::size_t i) { return entries[i].first; },
            [&](std::size_t i, std::size_t j) { std::swap(entries[i], entries[j]); });
        ASSERT_EQ(entries, expected) << "trial " << trial;
    }
    // This checks the helper itself on a small case.
    EXPECT_EQ(ExchangePass("FDFD"), "DDFF");
}

TEST(FoldersFirst, TheExamplesAndASecondPass) {
    auto doc = test::LoadDescription("F F1\nD D1\nF F2\nD D2\n");
    FoldersFirst(doc->Root()->Children);
    std::string order;
    for (const ListNode* n : doc->Root()->Children)
        order += std::string(n->Record->Name()) + " ";
    // Traced by the exchange pass, i=0 swaps F1 with D1, then i=1 swaps F1 with D2, leaving F2
    // before F1.
    EXPECT_EQ(order, "D1 D2 F2 F1 ");
    FoldersFirst(doc->Root()->Children);
    order.clear();
    for (const ListNode* n : doc->Root()->Children)
        order += std::string(n->Record->Name()) + " ";
    // After the first pass no file stands before a folder, so no pair meets the swap test.
    EXPECT_EQ(order, "D1 D2 F2 F1 ") << "a second pass changes nothing";
}

class Listing : public ::testing::Test {
protected:
    std::unique_ptr<ListDocument> doc = test::LoadDescription(R"(
root "C:\"
F readme.txt
D Windows
  F win.ini
  D System
    F a.dll
  D Empty
D Data
  D DATA
)");
    ListNode& root = *doc->Root();
    ShownList shown;

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (std::size_t row = 0; row < shown.RowCount(); ++row)
            captions.emplace_back(shown.Caption(row));
        return captions;
    }
};

// At the root, rows map straight to entries with no offset.
TEST_F(Listing, TheRootHasNoParentRowAndOtherFoldersDo) {
    ListFolder(shown, root, root, "C:\\");
    EXPECT_FALSE(shown.HasParentRow);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Windows", "Data", "readme.txt"}));
    // ListFolder reorders the folder's Children in place, not only the shown rows.
    EXPECT_EQ(root.Children[0]->Record->Name(), "Windows") << "the new order stays in the tree";
    EXPECT_EQ(shown.EntryAt(2), root.Children[2]);

    // Below the root, row 0 is ".." with no entry, and every entry moves down one row.
    ListFolder(shown, *test::At(root, "Windows/System"), root, "C:\\Windows\\System\\");
    EXPECT_TRUE(shown.HasParentRow);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"..", "a.dll"}));
    EXPECT_EQ(shown.EntryAt(0), nullptr);
    EXPECT_EQ(shown.EntryAt(1)->Record->Name(), "a.dll");
    EXPECT_EQ(shown.LocalPath, "C:\\Windows\\System\\");
}

TEST_F(Listing, EmptyFolders) {
    ListFolder(shown, *test::At(root, "Windows/Empty"), root, "");
    EXPECT_EQ(Captions(), std::vector<std::string>{".."});
    // With only the ".." row shown, FirstEntryRow is still 0.
    EXPECT_EQ(shown.FirstEntryRow(), 0u);
    auto empty = test::LoadDescription("");
    // An empty list's root shows no rows at all: it gets no ".." row and has no entries.
    ListFolder(shown, *empty->Root(), *empty->Root(), "");
    EXPECT_EQ(shown.RowCount(), 0u);
}

class Tree : public ::testing::Test {
protected:
    FolderTree tree;
    std::unique_ptr<ListDocument> Load(const std::string& description) {
        // Load returns the document so the test can hold it, keeping the entries the tree nodes
        // point to alive for the whole test.
        test::ReadTree read = test::ReadWhole(test::Describe(description).Data(), &tree);
        EXPECT_EQ(read.Code, ReadCode::Done);
        tree.Attach(*read.Document, "photos.dk");
        return std::move(read.Document);
    }
};

// Only folders get tree nodes: Mail has one, x has none. The root shows the list's file name and
// the drive image. LocalPath adds a backslash after each folder.
TEST_F(Tree, PathsOfTreeNodes) {
    const auto doc = Load("root \"D:\\Data\"\nD Mail\n  D Old\nF x\n");
    FolderTreeNode& root = *tree.Root();
    EXPECT_EQ(tree.Caption(root), "photos.dk");
    EXPECT_EQ(root.ImageIndex, treeimage::Drive);
    ASSERT_EQ(root.Children.size(), 1u);
    FolderTreeNode& old = *root.Children[0]->Children[0];
    EXPECT_EQ(old.ImageIndex, treeimage::Folder);
    EXPECT_EQ(LocalPath(tree, root), "D:\\Data\\");
    EXPECT_EQ(LocalPath(tree, old), "D:\\Data\\Mail\\Old\\");
    EXPECT_EQ(TreeNodeOf(tree, *old.Entry), &old);
    EXPECT_EQ(TreeNodeOf(tree, *doc->Root()), &root);
    EXPECT_EQ(TreeNodeOf(tree, *doc->Root()->Children[1]), nullptr) << "x is a file";
    // RootLocalPath adds a final backslash only when it is missing, and leaves an empty root
    // empty.
    EXPECT_EQ(RootLocalPath("C:"), "C:\\");
    EXPECT_EQ(RootLocalPath("C:\\"), "C:\\");
    EXPECT_EQ(RootLocalPath(""), "");
}

TEST_F(Tree, RowsOfChildrenAreTheirPositions) {
    const auto doc = Load("D A\n  D A1\n  F f\n  D A2\nD B\n");
    FolderTreeNode& a = *tree.Root()->Children[0];
    ASSERT_EQ(a.Children.size(), 2u);
    // Row counts only folder siblings. A2 is A's third child, but f gets no node, so A2's Row is
    // 1.
    EXPECT_EQ(a.Children[1]->Row, 1u);
    EXPECT_EQ(tree.Root()->Children[1]->Row, 1u);
    EXPECT_EQ(tree.Caption(*a.Children[1]), "A2");
}

} // namespace
} // namespace dk

// Several lists in one window: their trees side by side under one folder
// tree, each entry found in its own list, and the paths of hits made from
// their own lists' roots.
#include "browse/OpenLists.h"
#include "TestSupport.h"
#include "browse/FolderTree.h"
#include "browse/HitPaths.h"
#include "marks/Marks.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

// Each description is read into its own FolderTree. That tree is attached under the list's name,
// then appended to the shared tree, and the opened lists are handed over together with Replace.
class SideBySide : public ::testing::Test {
protected:
    OpenLists lists{TextCodec::Create(DefaultEncoding)};
    FolderTree tree;

    void SetUp() override {
        std::vector<std::unique_ptr<OpenList>> opened;
        const char* const descriptions[] = {test::SampleTree, test::OddNamesTree};
        const char* const names[] = {"c.dk", "srv.dk"};
        for (int i = 0; i < 2; ++i) {
            FolderTree own;
            test::ReadTree read = test::ReadWhole(test::Describe(descriptions[i]).Data(), &own);
            auto list = std::make_unique<OpenList>();
            list->Adopt(std::move(read.Document), names[i]);
            own.Attach(list->Records(), names[i]);
            tree.Append(std::move(own));
            opened.push_back(std::move(list));
        }
        lists.Replace(std::move(opened));
    }
    ListNode& Root(std::size_t i) { return *lists.At(i).Root(); }
};

TEST_F(SideBySide, EachListHasItsRootAndEveryFolderItsNode) {
    ASSERT_EQ(tree.Roots().size(), 2u);
    EXPECT_EQ(tree.Caption(*tree.Roots()[0]), "c.dk");
    EXPECT_EQ(tree.Caption(*tree.Roots()[1]), "srv.dk");
    // Roots take their Row from their position among the roots.
    EXPECT_EQ(tree.Roots()[1]->Row, 1u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(TreeNodeOf(tree, Root(i)), tree.Roots()[i]);
        for (ListNode* child : Root(i).Children)
            if (child->Record->IsFolder()) {
                FolderTreeNode* node = TreeNodeOf(tree, *child);
                ASSERT_TRUE(node);
                EXPECT_EQ(node->Entry, child);
                // TreeRootOf leads from any folder's node back to the root of its own list.
                EXPECT_EQ(&TreeRootOf(*node), tree.Roots()[i]);
            }
    }
    // The second list's root path, which uses forward slashes, is kept as it is, and its folders
    // are joined with backslashes.
    EXPECT_EQ(LocalPath(tree, *TreeNodeOf(tree, *test::At(Root(1), "dir*star"))),
              "/srv/a*b\\dir*star\\");
}

TEST_F(SideBySide, EveryEntryIsFoundInItsOwnList) {
    ListNode* deep = test::At(Root(0), "A/B/C/c.txt");
    ListNode* odd = test::At(Root(1), "dir*star");
    EXPECT_EQ(lists.ListOf(*deep), &lists.At(0));
    EXPECT_EQ(lists.ListOf(*odd), &lists.At(1));
    EXPECT_EQ(lists.IndexOf(Root(1)), 1u);
    ListNode stray;
    // A node that belongs to no open list finds no list.
    EXPECT_EQ(lists.ListOf(stray), nullptr);

    // Marks on entries of both lists change both, and only them.
    ListNode* entries[] = {deep, odd};
    EXPECT_TRUE(MarkEntries(lists, MarkCommand::Needed, entries));
    EXPECT_EQ(deep->Record->Mark(), 1);
    EXPECT_EQ(odd->Record->Mark(), 1);
    // Changed lists the lists whose entries were marked, in list order.
    EXPECT_EQ(lists.Changed(), std::vector<OpenList*>({&lists.At(0), &lists.At(1)}));
    EXPECT_EQ(lists.Documents().size(), 2u);

    // Only the first list is left after LetOthersGo, and its entries still resolve to it.
    lists.LetOthersGo();
    EXPECT_EQ(lists.Count(), 1u);
    EXPECT_EQ(lists.ListOf(*deep), &lists.At(0)) << "the first list stays";
}

TEST_F(SideBySide, HitPathsStartAtTheirOwnListsBase) {
    HitPaths paths;
    const ListNode& deep = *test::At(Root(0), "A/B/C/c.txt");
    // test::At splits on '/', so "dir\\back" is a single step naming the folder whose name holds a
    // backslash.
    const ListNode& inner = *test::At(Root(1), "dir\\back/inner");
    EXPECT_EQ(paths.Caption(deep), "A\\B\\C\\c.txt");
    // The root "C:\" already ends in a separator, so its final backslash is dropped to avoid
    // doubling it.
    EXPECT_EQ(paths.FullPath(deep), "C:\\A\\B\\C\\c.txt") << "the root's final \\ goes";
    EXPECT_EQ(paths.Caption(inner), "dir\\back\\inner");
    EXPECT_EQ(paths.FullPath(inner), "/srv/a*b\\dir\\back\\inner");
}

} // namespace
} // namespace dk

/*
 * Drives Navigation against a FakeView that records what the window would be told: the selected
 * tree node, expanded and collapsed nodes, selected and focused rows, the back and forward hints,
 * and how many times the rows were replaced. SetUp reads a sample list into browse.Tree and calls
 * ShowLoadedList, so each test starts with the root listed and a listing count of 1. Tests click
 * tree nodes, double-click rows and call Back, Forward and Up, then check the listed folder, the
 * history stacks and the hints. Derived fixtures add hand-built search results and a list whose
 * names repeat or hold wildcard and separator characters.
 */
#include "browse/Navigation.h"
#include "TestSupport.h"
#include "browse/ShowSearchResults.h"
#include "list/OpenList.h"
#include "list/ReadNode.h"
#include "texts/LocaleTexts.h"

#include <gtest/gtest.h>
#include <set>

namespace dk {
namespace {

// The window as navigation sees it: a tree selection, selected rows, hints.
struct FakeView : NavigationView {
    FolderTreeNode* selectedNode = nullptr;
    std::set<std::size_t> selectedRows;
    std::optional<std::size_t> focusedRow;
    std::set<const FolderTreeNode*> expanded, collapsed;
    Hint back = Hint::Table(hint::Back), forward = Hint::Table(hint::Forward);
    int listings = 0;

    FolderTreeNode* SelectedTreeNode() const override { return selectedNode; }
    void SelectTreeNode(FolderTreeNode* node) override { selectedNode = node; }
    void ExpandTreeNode(FolderTreeNode* node) override { expanded.insert(node); }
    void CollapseTreeNode(FolderTreeNode* node) override { collapsed.insert(node); }
    // Selection and focus are cleared after the change, so any row seen selected after a move was
    // chosen by navigation itself. The counter shows whether a move relisted at all.
    void ReplaceRows(const std::function<void()>& change) override {
        change();
        selectedRows.clear();
        focusedRow.reset();
        ++listings;
    }
    std::optional<std::size_t> FirstSelectedRow() const override {
        if (selectedRows.empty())
            return std::nullopt;
        // std::set is ordered, so this is the lowest selected row.
        return *selectedRows.begin();
    }
    void SelectRow(std::size_t row, bool focus) override {
        selectedRows.insert(row);
        if (focus)
            focusedRow = row;
    }
    void SetBackHint(const Hint& hint) override { back = hint; }
    void SetForwardHint(const Hint& hint) override { forward = hint; }
    void RepaintAfterTreeClick() override {}
};

class Navigate : public ::testing::Test {
protected:
    OpenList list;
    BrowseState browse;
    FakeView view;
    Navigation nav{browse, view};

    // This is virtual so NavigateOddNames can supply another description before SetUp reads it.
    virtual const char* Description() const { return test::SampleTree; }
    void SetUp() override {
        const auto data = test::Describe(Description()).Data();
        test::ReadTree read = test::ReadWhole(data, &browse.Tree);
        list.Adopt(std::move(read.Document));
        browse.Tree.Attach(list.Records(), "list.dk");
        nav.ShowLoadedList();
    }

    FolderTreeNode* Node(const std::string& path) { return test::TreeNode(browse.Tree, path); }
    // A click on a tree node: it becomes selected, then the button is released.
    void ClickTree(FolderTreeNode* node) {
        // The mode is read before the selection moves, so the mouse-up handler gets the mode as it
        // was when the click began. The select, mouse-up, click order mirrors the window's events.
        const bool searchMode = browse.Shown.SearchMode;
        view.SelectTreeNode(node);
        nav.TreeMouseUp(node, searchMode);
        nav.TreeClick();
    }
    void SelectOnly(std::size_t row) {
        view.selectedRows = {row};
        nav.RowSelected();
    }
    void DoubleClick(std::size_t row) {
        SelectOnly(row);
        nav.OpenSelectedRow();
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (std::size_t r = 0; r < browse.Shown.RowCount(); ++r)
            rows.emplace_back(browse.Shown.Caption(r));
        return rows;
    }
    // A folder with no entries shows as "?", since its name is taken from the first entry's
    // parent.
    std::string Shown() const { // the listed folder, by its first entry's parent
        const ListNode* entry =
            browse.Shown.CurrentEntries.empty() ? nullptr : browse.Shown.CurrentEntries[0];
        return entry ? std::string(entry->Parent->Record->Name()) : "?";
    }
};

TEST_F(Navigate, AfterLoadingTheRootIsListedWithNoHistory) {
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "Z", "top.txt"}));
    EXPECT_EQ(view.selectedNode, browse.Tree.Root());
    EXPECT_TRUE(view.expanded.count(browse.Tree.Root()));
    EXPECT_EQ(browse.History.CurrentFolderNode, browse.Tree.Root());
    EXPECT_TRUE(browse.History.BackStack.empty());
    EXPECT_EQ(view.back, Hint::Table(hint::Back));
    nav.Back();
    nav.Forward();
    // With both stacks empty, neither move relists, so the count stays at the load's 1.
    EXPECT_EQ(view.listings, 1) << "Back and Forward have nowhere to go";
}

TEST_F(Navigate, TreeClicksThenBackAndForwardThreeTimes) {
    ClickTree(Node("A"));
    ClickTree(Node("AB"));
    ClickTree(Node("ABC"));
    EXPECT_EQ(Shown(), "C");
    EXPECT_TRUE(view.selectedRows.empty()) << "tree navigation selects no row";
    // After three clicks the back stack holds the root, A and AB, and the hint names the top one.
    EXPECT_EQ(view.back, Hint::Of(Node("AB")));

    nav.Back();
    EXPECT_EQ(Shown(), "B");
    // In B's listing row 0 is "..", so C, the folder just left, is row 1. At the root there is no
    // parent row, so A is row 0.
    EXPECT_EQ(view.selectedRows, std::set<std::size_t>{1}) << "row C, the folder left";
    EXPECT_EQ(view.forward, Hint::Of(Node("ABC")));
    nav.Back();
    EXPECT_EQ(Shown(), "A");
    nav.Back();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "Z", "top.txt"}));
    EXPECT_EQ(view.selectedRows, std::set<std::size_t>{0}) << "row A";
    EXPECT_EQ(view.back, Hint::Table(hint::Back));

    nav.Forward();
    EXPECT_EQ(Shown(), "A");
    nav.Forward();
    EXPECT_EQ(Shown(), "B");
    nav.Forward();
    EXPECT_EQ(Shown(), "C");
    EXPECT_EQ(view.selectedNode, Node("ABC"));
    EXPECT_TRUE(browse.History.ForwardStack.empty());
}

TEST_F(Navigate, ClickingTheShownFolderAgainDoesNothing) {
    ClickTree(Node("A"));
    const int listings = view.listings;
    ClickTree(Node("A"));
    EXPECT_EQ(view.listings, listings);
    // Only the root, pushed by the first click, is on the back stack: the repeated click added no
    // history.
    EXPECT_EQ(browse.History.BackStack.size(), 1u);
}

TEST_F(Navigate, EveryOtherMoveEmptiesTheForwardHistory) {
    // From A, reached by Back from B: each move below empties Forward.
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"tree click", [&] { ClickTree(Node("Z")); }},
        {"double click on a folder", [&] { DoubleClick(1); }},
        {"double click on ..", [&] { DoubleClick(0); }},
        {"Up", [&] { nav.Up(); }},
    };
    for (const auto& [what, move] : moves) {
        ClickTree(Node("A"));
        ClickTree(Node("AB"));
        nav.Back();
        ASSERT_EQ(Shown(), "A");
        ASSERT_FALSE(browse.History.ForwardStack.empty());
        move();
        EXPECT_TRUE(browse.History.ForwardStack.empty()) << what;
    }
}

TEST_F(Navigate, DoubleClickingFoldersAndParentRows) {
    DoubleClick(0); // A, from the root listing
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(view.selectedNode, Node("A"));
    EXPECT_EQ(browse.History.CurrentFolderNode, Node("A"));
    EXPECT_EQ(browse.History.BackStack, std::vector<FolderTreeNode*>{browse.Tree.Root()})
        << "the root is recorded like any folder left";
    // The focus goes to the first entry row, which is 1 because ".." takes row 0.
    EXPECT_EQ(view.focusedRow, 1u) << "first entry row, after ..";
    EXPECT_EQ(Node("A")->SelectedImageIndex, treeimage::OpenFolder);

    DoubleClick(1); // B (folders first: B, a.txt)
    EXPECT_EQ(Shown(), "B");
    EXPECT_TRUE(view.expanded.count(Node("AB")));

    DoubleClick(0); // ".."
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(view.selectedRows, std::set<std::size_t>{1});
    EXPECT_EQ(view.focusedRow, 1u);
    // Leaving B by ".." collapses its node and selects B's row in A's listing.
    EXPECT_TRUE(view.collapsed.count(Node("AB")));
    EXPECT_EQ(view.selectedNode, Node("A"));

    const int listings = view.listings;
    const auto back = browse.History.BackStack;
    DoubleClick(2); // a.txt
    EXPECT_EQ(view.listings, listings) << "a file row opens nothing";
    EXPECT_EQ(browse.History.BackStack, back);
}

TEST_F(Navigate, UpSelectsTheFolderLeft) {
    nav.Up();
    EXPECT_EQ(view.listings, 1) << "Up at the root does nothing";
    ClickTree(Node("A"));
    nav.Up();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "Z", "top.txt"}));
    EXPECT_EQ(view.selectedRows, std::set<std::size_t>{0}) << "A is row 0";
    // Up collapses the folder left and selects it in the parent's listing. The folder left is
    // pushed onto the back stack.
    EXPECT_TRUE(view.collapsed.count(Node("A")));
    ClickTree(Node("AB"));
    nav.Up();
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(view.selectedRows, std::set<std::size_t>{1});
    EXPECT_EQ(browse.History.BackStack.back(), Node("AB"));
}

TEST_F(Navigate, KeyboardMovesInTheTreeListNothing) {
    // No TreeMouseUp or TreeClick follows, so nothing is relisted, but Up starts from the view's
    // selected node, AB.
    view.SelectTreeNode(Node("AB")); // selection moved without a click
    EXPECT_EQ(view.listings, 1);
    nav.Up();
    EXPECT_EQ(Shown(), "A") << "Up works from the node now selected";
}

TEST_F(Navigate, TheForwardHintFollowsTheSelectedRow) {
    SelectOnly(0);
    // A selected folder row gives a hint for that entry. A file row or no selection gives the
    // default hint, and ".." gives the parent tree node's hint.
    EXPECT_EQ(view.forward, Hint::Of(browse.Shown.EntryAt(0)));
    SelectOnly(2);
    EXPECT_EQ(view.forward, Hint::Table(hint::Forward));
    ClickTree(Node("A"));
    SelectOnly(0);
    EXPECT_EQ(view.forward, Hint::Of(browse.Tree.Root())) << "the parent's caption for ..";
    view.selectedRows.clear();
    nav.UpdateForwardHint();
    EXPECT_EQ(view.forward, Hint::Table(hint::Forward));
}

// With an empty forward stack, Forward follows the selected row. A file does nothing, a folder
// opens, and ".." goes up.
TEST_F(Navigate, ForwardWithoutHistoryGoesWhereItsHintPoints) {
    SelectOnly(2); // a file: nothing
    nav.Forward();
    EXPECT_EQ(view.listings, 1);
    SelectOnly(1); // Z
    nav.Forward();
    EXPECT_EQ(Shown(), "Z");
    SelectOnly(0); // ".."
    nav.Forward();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "Z", "top.txt"}));
}

class NavigateResults : public Navigate {
protected:
    // Results as a search for "b" finds them: the folder B and the file b.txt.
    void ShowResults() {
        SearchState& search = browse.Search;
        search.SearchBase = "C:";
        // ResultPaths is filled to match SearchResults position by position. The row captions drop
        // the "C:" search base.
        search.SearchResults = {test::At(*list.Root(), "A/B"), test::At(*list.Root(), "A/B/b.txt")};
        search.ResultPaths.clear();
        search.ResultPaths.push_back("C:\\A\\B");
        search.ResultPaths.push_back("C:\\A\\B\\b.txt");
        browse.Shown.SearchMode = true;
        view.ReplaceRows([&] { ShowSearchResults(browse.Shown, search); });
    }
};

TEST_F(NavigateResults, OpeningAFoundFolderLeavesTheHistoryAlone) {
    ClickTree(Node("Z"));
    ShowResults();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A\\B", "A\\B\\b.txt"}));
    // In result view, a double-clicked file only records its row in LastResultRow.
    DoubleClick(1); // the file: only remembered
    EXPECT_EQ(browse.History.LastResultRow, 1);
    EXPECT_TRUE(browse.Shown.SearchMode);
    DoubleClick(0);
    EXPECT_EQ(Shown(), "B");
    EXPECT_FALSE(browse.Shown.SearchMode);
    EXPECT_EQ(view.selectedNode, Node("AB"));
    EXPECT_EQ(view.selectedRows, std::set<std::size_t>{1});
    EXPECT_FALSE(view.focusedRow);
    EXPECT_EQ(browse.Shown.LocalPath, "C:\\A\\B\\");
    // Opening a found folder lists it and leaves search mode, but CurrentFolderNode stays Z and
    // the stacks are untouched.
    EXPECT_EQ(browse.History.CurrentFolderNode, Node("Z"));

    // Back pops the root, pushed when Z was clicked, and pushes Z onto the forward stack.
    nav.Back(); // the folder on top of BackStack; Z goes forward
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "Z", "top.txt"}));
    EXPECT_EQ(browse.History.ForwardStack, std::vector<FolderTreeNode*>{Node("Z")});
}

TEST_F(NavigateResults, UpBackAndForwardShowTheResultsAgain) {
    ShowResults();
    DoubleClick(1);
    // Each pass empties the rows and sets search mode again. While in search mode, Up and Back
    // redisplay the results and reselect LastResultRow instead of moving through folders.
    for (auto move : {&Navigation::Up, &Navigation::Back}) {
        view.ReplaceRows([&] { browse.Shown.Clear(); });
        browse.Shown.SearchMode = true;
        (nav.*move)();
        EXPECT_EQ(Rows(), (std::vector<std::string>{"A\\B", "A\\B\\b.txt"}));
        EXPECT_EQ(view.selectedRows, std::set<std::size_t>{1}) << "the last row double-clicked";
        EXPECT_TRUE(browse.Shown.SearchMode);
    }
    // A tree click leaves the result view.
    ClickTree(Node("A"));
    EXPECT_FALSE(browse.Shown.SearchMode);
    EXPECT_EQ(Shown(), "A");
}

class NavigateOddNames : public NavigateResults {
protected:
    const char* Description() const override { return test::OddNamesTree; }
    ListNode& Top(std::size_t i) { return *list.Root()->Children[i]; }
    FolderTreeNode* NodeOf(const ListNode& folder) { return TreeNodeOf(browse.Tree, folder); }
    // RowOf gives SIZE_MAX when the entry is not shown.
    std::size_t RowOf(const ListNode& entry) const {
        for (std::size_t row = 0; row < browse.Shown.RowCount(); ++row)
            if (browse.Shown.EntryAt(row) == &entry)
                return row;
        return SIZE_MAX;
    }
};

TEST_F(NavigateOddNames, EveryMoveListsTheFolderItWasGivenWhateverItsName) {
    ASSERT_EQ(Rows(), (std::vector<std::string>{"??", "??", "dir*star", "dir\\back", "x"}));
    const std::vector<std::string> twoRows{"..", "two.txt"};

    ClickTree(NodeOf(Top(1)));
    EXPECT_EQ(Rows(), twoRows) << "the second ?? folder, not the first";
    ClickTree(NodeOf(Top(2)));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"..", "star.txt"}));

    ClickTree(browse.Tree.Root());
    DoubleClick(1);
    EXPECT_EQ(Rows(), twoRows);
    EXPECT_EQ(view.selectedNode, NodeOf(Top(1)));
    nav.Up();
    EXPECT_EQ(view.selectedRows, std::set<std::size_t>{1}) << "the ?? folder left";

    DoubleClick(3);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"..", "inner"}));
    DoubleClick(1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"..", "deep.txt"}));
    // The path starts from the root "/srv/a*b" and joins each folder with a backslash, even though
    // "dir\back" itself holds one.
    EXPECT_EQ(browse.Shown.LocalPath, "/srv/a*b\\dir\\back\\inner\\");
    nav.Back();
    EXPECT_EQ(view.selectedRows, std::set<std::size_t>{1}) << "inner, the folder left";
}

TEST_F(NavigateOddNames, FoundEntriesOpenTheirOwnFolders) {
    ListNode& deep = *Top(3).Children[0]->Children[0];
    SearchState& search = browse.Search;
    search.SearchBase = "/srv/a*b";
    search.SearchResults = {&Top(1), &deep};
    search.ResultPaths.clear();
    search.ResultPaths.push_back("/srv/a*b\\??");
    search.ResultPaths.push_back("/srv/a*b\\dir\\back\\inner\\deep.txt");
    const auto showResults = [&] {
        browse.Shown.SearchMode = true;
        view.ReplaceRows([&] { ShowSearchResults(browse.Shown, search); });
    };

    showResults();
    DoubleClick(0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"..", "two.txt"}));
    EXPECT_EQ(view.selectedNode, NodeOf(Top(1)));

    showResults();
    SelectOnly(1);
    // GoToResultFolder opens the parent of the selected file, then selects and tree-selects that
    // file's place.
    nav.GoToResultFolder();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"..", "deep.txt"}));
    EXPECT_EQ(view.selectedRows, std::set<std::size_t>{RowOf(deep)});
    EXPECT_EQ(view.selectedNode, NodeOf(*deep.Parent));
    EXPECT_EQ(browse.Shown.LocalPath, "/srv/a*b\\dir\\back\\inner\\");
}

} // namespace
} // namespace dk

/*
 * Tests RunSearch, which walks the entries below an open list's root and collects those whose
 * names fit a mask. It orders the results folders first and fills the browse state with results,
 * full paths and captions relative to the search base. Searched wraps an opened list with its
 * browse state and reads captions and paths back as UTF-8. The cases cover roots written several
 * ways, child order after a listing, searches that find nothing or are not run, replacing a
 * search, a very deep chain with a path limit, and agreement with a quadratic reference ordering.
 */
#include "search/Search.h"
#include "TestSupport.h"
#include "browse/ListFolder.h"

#include <gtest/gtest.h>
#include <random>

namespace dk {
namespace {

using test::Enc;

// A list opened and nothing searched yet.
struct Searched {
    OpenList list;
    BrowseState browse;

    // Adopts the document. Nothing is listed or searched until a test does so.
    explicit Searched(std::unique_ptr<ListDocument> document) { list.Adopt(std::move(document)); }
    explicit Searched(const std::string& description)
        : Searched(test::LoadDescription(description)) {}

    // Encodes the UTF-8 mask with test::Enc and keeps only the outcome code.
    SearchCode Search(const std::string& utf8Mask) {
        return RunSearch(browse, list, Enc(utf8Mask)).Code;
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (std::size_t row = 0; row < browse.Shown.RowCount(); ++row)
            captions.push_back(list.Codec().Decode(browse.Shown.Caption(row)));
        return captions;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < browse.Search.ResultPaths.size(); ++i)
            paths.push_back(list.Codec().Decode(browse.Search.ResultPaths[i]));
        return paths;
    }
};

using Texts = std::vector<std::string>;

TEST(Search, PathsStartAtTheRootsNameAndCaptionsAreRelativeToIt) {
    struct Case {
        const char* root;
        const char* base;
        const char* path;
    };
    // The base is the root's Name without a trailing backslash, and each path is the base, a
    // backslash and the caption. So "C:\" gives "C:" and "C:\Docs\readme.txt", and "\" gives an
    // empty base and a path starting with a backslash.
    const Case cases[] = {
        {"C:\\", "C:", "C:\\Docs\\readme.txt"},
        {"D:\\Data", "D:\\Data", "D:\\Data\\Docs\\readme.txt"},
        {"", "", "\\Docs\\readme.txt"}, // a saved list's root has no Name
        {"\\", "", "\\Docs\\readme.txt"},
        {"E:\\Фото\\", "E:\\Фото", "E:\\Фото\\Docs\\readme.txt"},
    };
    for (const Case& c : cases) {
        Searched searched("root \"" + std::string(c.root) +
                          "\"\nD Docs\n  F readme.txt\nF other\n");
        ASSERT_EQ(searched.Search("readme"), SearchCode::Done);
        EXPECT_EQ(searched.browse.Search.SearchBase, Enc(c.base)) << c.root;
        EXPECT_EQ(searched.Paths(), Texts{c.path}) << c.root;
        EXPECT_EQ(searched.Captions(), Texts{"Docs\\readme.txt"}) << c.root;
        ASSERT_EQ(searched.Search("docs"), SearchCode::Done);
        EXPECT_EQ(searched.Captions(), Texts{"Docs"})
            << "an entry below the root shows its bare Name";
    }
}

TEST(Search, FindsEveryEntryBelowTheRootFoldersFirst) {
    Searched searched(R"(root "D:\Docs"
F mydocs.txt
D Docs
  F Docs.txt
  D Old
    F olddocs.bak
D Archive
  D Docs
    F unrelated
  F weird.docs
    F inside.docs
X docs.odd
)");
    // Matching ignores case: "DOCS" fits "Docs", "mydocs.txt", "weird.docs" and the rest.
    ASSERT_EQ(searched.Search("DOCS"), SearchCode::Done);
    // Found in pre-order: F mydocs, D Docs, F Docs.txt, F olddocs, D Archive\Docs, F weird,
    // F inside, X odd. The exchange pass brings each next folder into the first file's place.
    EXPECT_EQ(
        searched.Captions(),
        (Texts{"Docs", "Archive\\Docs", "Docs\\Docs.txt", "Docs\\Old\\olddocs.bak", "mydocs.txt",
               "Archive\\weird.docs", "Archive\\weird.docs\\inside.docs", "docs.odd"}));
    EXPECT_EQ(searched.Paths().front(), "D:\\Docs\\Docs");
    const BrowseState& browse = searched.browse;
    const OpenList& list = searched.list;
    EXPECT_TRUE(browse.Shown.SearchMode);
    EXPECT_FALSE(browse.Shown.HasParentRow);
    // Shown rows point at the very nodes in SearchResults, in the same order.
    EXPECT_EQ(browse.Shown.EntryAt(0), browse.Search.SearchResults[0]);
    EXPECT_EQ(browse.Shown.EntryAt(0)->Record->Name(), "Docs");
    EXPECT_EQ(browse.Search.SearchMask, "DOCS");
    // Only the result lists are reordered, never a folder's own Children.
    EXPECT_EQ(list.Records().Root()->Children[0]->Record->Name(), "mydocs.txt");
}

TEST(Search, TheWalkFollowsTheCurrentOrderOfChildren) {
    Searched searched("F a1\nD a2\nF a3\nD a4\n  F a5\n");
    ListNode& root = *searched.list.Root();
    // Listing the root reorders its children, and the walk then follows that order rather than
    // record order.
    ListFolder(searched.browse.Shown, root, root, "C:\\");
    ASSERT_EQ(searched.Search("a"), SearchCode::Done);
    // The listing already made the root's children D a2, D a4, F a3, F a1.
    EXPECT_EQ(searched.Captions(), (Texts{"a2", "a4", "a4\\a5", "a3", "a1"}));
}

TEST(Search, MasksThatFindNothingStillShowTheEmptyResultView) {
    // Every mask misses. "*" normalises to an empty mask that fits no name, "data" occurs only in
    // the root's own name, which is not searched, "Docs\readme" spans two names, and "zzz" occurs
    // nowhere.
    for (const char* mask : {"*", "data", "Docs\\readme", "zzz"}) {
        Searched searched("root \"D:\\Data\"\nD Docs\n  F readme.txt\n");
        ListNode& root = *searched.list.Root();
        ListFolder(searched.browse.Shown, *test::At(root, "Docs"), root, "D:\\Data\\Docs\\");
        ASSERT_EQ(searched.Search(mask), SearchCode::Done) << mask;
        EXPECT_TRUE(searched.browse.Shown.SearchMode) << mask;
        EXPECT_TRUE(searched.browse.Shown.HasEntries) << mask;
        EXPECT_EQ(searched.browse.Shown.RowCount(), 0u) << mask << ": not even a \"..\" row";
    }
}

TEST(Search, AnEmptyMaskOrNoListChangesNothing) {
    Searched searched("D Docs\n  F readme.txt\n");
    ListNode& root = *searched.list.Root();
    ListFolder(searched.browse.Shown, *test::At(root, "Docs"), root, "C:\\Docs\\");
    // A previous mask is set so that keeping it can be seen.
    searched.browse.Search.SearchMask = "old";
    // An empty mask returns NotRun and leaves the listing, its ".." row and the stored mask as
    // they were.
    EXPECT_EQ(searched.Search(""), SearchCode::NotRun);
    EXPECT_FALSE(searched.browse.Shown.SearchMode);
    EXPECT_EQ(searched.Captions(), (Texts{"..", "readme.txt"}));
    EXPECT_EQ(searched.browse.Search.SearchMask, "old");

    // With no list open, the search is not run either.
    BrowseState nothingShown;
    OpenList nothingOpen;
    EXPECT_EQ(RunSearch(nothingShown, nothingOpen, "doc").Code, SearchCode::NotRun);
    EXPECT_FALSE(nothingShown.Shown.SearchMode);
}

TEST(Search, ASecondSearchReplacesTheFirst) {
    Searched searched("D Docs\n  F a.txt\n  F b.txt\nF c.txt\n");
    ASSERT_EQ(searched.Search("txt"), SearchCode::Done);
    EXPECT_EQ(searched.Captions(), (Texts{"Docs\\a.txt", "Docs\\b.txt", "c.txt"}));
    // "*B" normalises to "B", which fits only b.txt. Both result lists are replaced rather than
    // added to, and the stored mask is the normalised one.
    ASSERT_EQ(searched.Search("*B"), SearchCode::Done);
    EXPECT_EQ(searched.Captions(), (Texts{"Docs\\b.txt"}));
    EXPECT_EQ(searched.browse.Search.SearchResults.size(), 1u);
    EXPECT_EQ(searched.browse.Search.ResultPaths.size(), 1u);
    EXPECT_EQ(searched.browse.Search.SearchMask, "B");
}

TEST(Search, AChainAsDeepAsTheListIsWalkedWithoutRecursion) {
    mkdk::ListBuilder builder("R:");
    mkdk::ListBuilder::Id parent = builder.Root();
    const int depth = 100'000;
    for (int i = 0; i < depth; ++i)
        parent = builder.Folder(parent, "n");
    builder.File(parent, "deep.txt");
    Searched searched(test::Load(builder));
    ASSERT_EQ(searched.Search("deep"), SearchCode::Done);
    ASSERT_EQ(searched.browse.Search.ResultPaths.size(), 1u);
    // The path is "R:" (2 bytes), then "\n" (2 bytes) per folder, then "\deep.txt" (9 bytes): 2 +
    // 200,000 + 9 = 200,011.
    EXPECT_EQ(searched.browse.Search.ResultPaths[0].size(), 2u + 2u * depth + 9u);

    // Every folder matching would make paths whose bytes grow with the square
    // of the depth: the search gives up cleanly instead of exhausting memory.
    BrowseState& browse = searched.browse;
    // With every folder fitting "n", the paths together would need about 2·(1 + … + 100,000) ≈
    // 10^10 bytes. That is far past the 1,000,000 passed here, so PathsTooLong comes back.
    // "deep.txt" holds no "n".
    EXPECT_EQ(RunSearch(browse, searched.list, "n", 1'000'000).Code, SearchCode::PathsTooLong);
    // The view still turns to search mode, but with no rows, and both result lists are emptied.
    EXPECT_TRUE(browse.Shown.SearchMode);
    EXPECT_EQ(browse.Shown.RowCount(), 0u);
    EXPECT_TRUE(browse.Search.SearchResults.empty());
    EXPECT_TRUE(browse.Search.ResultPaths.empty());
}

// The exchange pass exactly as first written: quadratic, applied to both lists.
void QuadraticFoldersFirst(std::vector<ListNode*>& results, std::vector<std::string>& paths) {
    const std::size_t n = results.size();
    // Each earlier file is swapped with each later folder, in both lists alike, so every path
    // stays with its node. Entries of other kinds are never swapped. For example, F1 D2 F3 D4
    // becomes D2 D4 F3 F1, so files do not keep their order.
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (results[i]->Record->Kind() == 'F' && results[j]->Record->Kind() == 'D') {
                std::swap(results[i], results[j]);
                std::swap(paths[i], paths[j]);
            }
}

TEST(Search, ResultsAreOrderedAsTheQuadraticExchangePassOrdersThem) {
    // The fixed seed gives the same rounds on every run.
    std::mt19937 random(7);
    const char kinds[] = {'D', 'F', 'F', 'D', 'X'};
    for (int round = 0; round < 300; ++round) {
        mkdk::ListBuilder builder("Z:\\");
        // Each round has 0 to 39 entries.
        const int count = static_cast<int>(random() % 40);
        for (int k = 1; k <= count; ++k) {
            // Entry k's parent is drawn from the ids made before it. Files and odd kinds can
            // become parents too, as a list allows.
            const auto parent = static_cast<mkdk::ListBuilder::Id>(random() % k);
            // About three names in four hold "hit".
            const char* stem = random() % 4 ? "hit" : "miss";
            builder.Add(parent, kinds[random() % std::size(kinds)], stem + std::to_string(k));
        }
        Searched searched(test::Load(builder));
        ListDocument& document = searched.list.Records();

        // Pre-order is the order of the list data; each path from the parent links.
        std::vector<ListNode*> expected;
        std::vector<std::string> expectedPaths;
        // Index 0 is skipped as the root, which the search never returns.
        for (std::size_t index = 1; index < document.NodeCount(); ++index) {
            ListNode* node = &document.Node(index);
            if (node->Record->Name().find("hit") == std::string_view::npos)
                continue;
            std::string path;
            // The loop stops at the root, which has no Parent, so the root's name never enters.
            // "Z:" is the base that the root "Z:\" gives.
            for (const ListNode* up = node; up->Parent; up = up->Parent)
                path.insert(0, "\\" + std::string(up->Record->Name()));
            expected.push_back(node);
            expectedPaths.push_back("Z:" + path);
        }
        QuadraticFoldersFirst(expected, expectedPaths);

        // Upper-case "HIT" fits the lower-case "hit" names.
        ASSERT_EQ(searched.Search("HIT"), SearchCode::Done);
        ASSERT_EQ(searched.browse.Search.SearchResults, expected) << "round " << round;
        ASSERT_EQ(searched.Paths(), expectedPaths) << "round " << round;
    }
}

} // namespace
} // namespace dk

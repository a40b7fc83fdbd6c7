#include "catalogue/StreamedSearch.h"
#include "QueryCases.h"
#include "TestSupport.h"
#include "browse/ListFolder.h"
#include "search/Search.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

// The matches of a search made while reading are decoded on their own, away
// from their tree, with their paths.
TEST(StreamedSearch, MatchesAtAnyDepthKeepTheirFieldsAndPaths) {
    test::TempDir dir;
    const std::string path = dir / "deep.dk";
    ResultBudget budget;
    ASSERT_TRUE(test::Describe(R"(
D a1
  D a2
    F a3 size=2048
  F a4
F a5
)")
                    .WriteListFile(path));
    const StreamedMatches found = SearchWhileReading(path, "a", test::Cp1251(), budget);
    ASSERT_TRUE(found.Read.Done()) << found.Read.Detail;
    ASSERT_EQ(found.Rows.size(), 5u);
    EXPECT_EQ(found.Rows[0]->Name(), "a1");
    EXPECT_EQ(found.Paths[2], "C:\\a1\\a2\\a3");
}

// Each query finds, as the list is read, the rows the list's own search
// finds right after opening, in the same order.
TEST(StreamedSearch, EveryQueryFindsWhatTheListsSearchFinds) {
    test::TempDir dir;
    const std::string path = dir / "query.dk";
    ASSERT_TRUE(test::Describe(test::QueryList).WriteListFile(path));
    OpenList list;
    ASSERT_TRUE(list.Open(path).Done());
    BrowseState browse;
    ListNode& root = *list.Root();
    ListFolder(browse.Shown, root, root, "C:\\");
    for (const test::QueryCase& c : test::QueryCases()) {
        const ParsedQuery parsed = ParseSearchQuery(test::Enc(c.query), list.Codec().UpperTable());
        ASSERT_TRUE(parsed.Query) << c.query;
        ASSERT_EQ(RunSearch(browse, list, *parsed.Query).Code, SearchCode::Done);
        ResultBudget budget;
        const StreamedMatches found = SearchWhileReading(path, *parsed.Query, budget);
        ASSERT_TRUE(found.Read.Done()) << found.Read.Detail;
        ASSERT_EQ(found.Rows.size(), browse.Shown.RowCount()) << c.query;
        for (std::size_t row = 0; row < found.Rows.size(); ++row)
            EXPECT_EQ(found.Paths[row].substr(found.CaptionSkip), browse.Shown.Caption(row))
                << c.query;
    }
}

} // namespace
} // namespace dk

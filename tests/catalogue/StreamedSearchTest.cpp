#include "catalogue/StreamedSearch.h"
#include "TestSupport.h"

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

} // namespace
} // namespace dk

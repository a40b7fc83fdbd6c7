/*
 * Checks the look RowCellLook gives each cell of a shown listing. The background follows the
 * record's mark and covers every column, while red text (damaged records) and strike-out (struck
 * records) appear only in the name column. It covers the ".." row, rows past the end, an empty
 * folder and a search-result view.
 */
#include "browse/RowColours.h"
#include "TestSupport.h"
#include "browse/ListFolder.h"
#include "browse/ShowSearchResults.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

using namespace rowcolour;

TEST(RowColours, FromMarkDamageAndStrikeOut) {
    auto document = test::LoadDescription("D A\n"
                                          "  F needed mark=1\n"
                                          "  F useless mark=2\n"
                                          "  F plain\n"
                                          "  F odd mark=7\n"
                                          "  F damaged attr=0x80\n"
                                          "  F struck strike=1\n"
                                          "  F damagedNeeded attr=0x81 mark=1\n"
                                          "  F struckUseless strike=1 mark=2\n"
                                          "D Empty\n");
    ListNode& root = *document->Root();
    ShownList shown;
    // ListFolder puts a ".." row first, so row n shows entry n-1: row 1 is "needed" and row 8 is
    // "struckUseless". Row 9 lies past the eight entries.
    ListFolder(shown, *test::At(root, "A"), root, "");
    const struct {
        std::size_t row;
        // The expected look of column 0, the name column; `other` is expected in columns 1 to 5.
        CellLook name;
        CellLook other;
    } cases[] = {
        {0, {}, {std::nullopt, Black, false}}, // ".."
        {1, {NeededBackground, Black, false}, {NeededBackground, Black, false}},
        {2, {NotNeededBackground, Black, false}, {NotNeededBackground, Black, false}},
        {3, {std::nullopt, Black, false}, {std::nullopt, Black, false}},
        {4, {std::nullopt, Black, false}, {std::nullopt, Black, false}},
        {5, {std::nullopt, Red, false}, {std::nullopt, Black, false}},
        {6, {std::nullopt, Red, true}, {std::nullopt, Black, false}},
        {7, {NeededBackground, Red, false}, {NeededBackground, Black, false}},
        {8, {NotNeededBackground, Red, true}, {NotNeededBackground, Black, false}},
        {9, {}, {std::nullopt, Black, false}}, // beyond the entries
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RowCellLook(shown, c.row, 0), c.name) << "row " << c.row;
        // Every non-name column must get the same look, so only the mark's background carries over
        // from the name cell.
        for (int column = 1; column < 6; ++column)
            EXPECT_EQ(RowCellLook(shown, c.row, column), c.other)
                << "row " << c.row << ", column " << column;
    }

    ListFolder(shown, *test::At(root, "Empty"), root, "");
    // An empty folder still lists its ".." row, and that name cell gets the default look, as row 0
    // did above.
    EXPECT_EQ(RowCellLook(shown, 0, 0), CellLook{});

    // The result view has no ".." row: row 0 is the first result.
    SearchState search;
    search.SearchBase = "C:";
    search.SearchResults = {test::At(root, "A/struck"), test::At(root, "A/needed")};
    search.ResultPaths.push_back("C:\\A\\struck");
    search.ResultPaths.push_back("C:\\A\\needed");
    // Result rows follow SearchResults in order with no ".." row, so row 0 is "struck" (red,
    // struck) and row 1 is "needed".
    ShowSearchResults(shown, search);
    EXPECT_EQ(RowCellLook(shown, 0, 0), (CellLook{std::nullopt, Red, true}));
    EXPECT_EQ(RowCellLook(shown, 1, 4), (CellLook{NeededBackground, Black, false}));
}

} // namespace
} // namespace dk

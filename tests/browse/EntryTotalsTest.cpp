/*
 * Checks the entry and byte totals the browser adds up: for the rows of a listed folder, for a
 * chosen set of rows, and for the whole list split into needed (mark=1) and not-needed (mark=2)
 * entries. The fixture's sizes pass 4 GiB, so the totals must not wrap at 32 bits.
 */
#include "browse/EntryTotals.h"
#include "TestSupport.h"
#include "browse/BrowseState.h"
#include "browse/ListFolder.h"
#include "list/OpenList.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

// Sizes above 4 GiB, where 32 bits wrap; a needed folder with needed and
// not-needed entries inside, a not-needed file inside a not-needed folder
// inside a needed one.
const char* const Fixture = R"(root "C:\"
D Needed size=6442450944 mark=1
  F inner.bin size=4294967296 mark=1
  F other.bin size=100 mark=2
  D Dropped size=3000 mark=2
    F deep.bin size=1000 mark=2
F plain.txt size=7
F kept.txt size=20 mark=1
F gone.txt size=5 mark=2
)";

struct Listed {
    OpenList list;
    BrowseState browse;
    Listed() {
        list.Adopt(test::LoadDescription(Fixture));
        ListFolder(browse.Shown, *list.Root(), *list.Root(), "C:\\");
    }
};

TEST(EntryTotals, ShownAndSelectedRowsAddTheirSizes) {
    Listed listed;
    const ShownList& shown = listed.browse.Shown;
    // The four rows are Needed, plain.txt, kept.txt and gone.txt. The folder contributes its own
    // recorded size, not a sum of its children.
    EXPECT_EQ(ShownTotals(shown), (EntryTotals{4, 6442450944 + 7 + 20 + 5}));
    EXPECT_EQ(SelectedTotals(shown, {0, 2}), (EntryTotals{2, 6442450944 + 20}));
    EXPECT_EQ(SelectedTotals(shown, {}), (EntryTotals{}));
    EXPECT_EQ(SelectedTotals(shown, {99}), (EntryTotals{})) << "no such row";
    EXPECT_EQ(ShownTotals(ShownList{}), (EntryTotals{})) << "nothing listed";
}

TEST(EntryTotals, MarkedBytesAreCountedOnceBelowAMarkedFolder) {
    Listed listed;
    const MarkTotals totals = ListMarkTotals(listed.list.Root());
    // Three entries are needed: Needed, inner.bin and kept.txt. inner.bin's 4294967296 bytes are
    // not added again because they lie inside a needed folder whose size already holds them.
    EXPECT_EQ(totals.Needed, (EntryTotals{3, 6442450944 + 20}));
    // The four not-needed entries are other.bin, Dropped, deep.bin and gone.txt. Only deep.bin's
    // bytes are skipped, since Dropped is itself not needed.
    EXPECT_EQ(totals.NotNeeded, (EntryTotals{4, 100 + 3000 + 5})) << "deep.bin lies in Dropped";
    EXPECT_EQ(ListMarkTotals(nullptr), MarkTotals{});
}

} // namespace
} // namespace dk

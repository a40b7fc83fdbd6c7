/*
 * Tests DiffTrees, which compares two list trees, calls back once for each difference and returns
 * the count. Diff turns each callback into a line: a sign chosen by Kind, the path, and the
 * Changes number when it is nonzero. It also checks the returned count against the number of
 * lines. The cases cover what counts as a difference and what does not, names repeated within a
 * folder, and a chain 50,000 folders deep.
 */
#include "catalogue/ListDiff.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

// The differences as dklist prints them, less the decoding.
std::string Diff(const std::string& before, const std::string& after) {
    const auto older = test::LoadDescription(before);
    const auto newer = test::LoadDescription(after);
    std::string lines;
    const std::uint64_t count =
        DiffTrees(*older->Root(), *newer->Root(), [&](const Difference& difference) {
            // Kind indexes "+-~", so its values must keep that order: the first kind prints '+',
            // the second '-' and the third '~'.
            lines += "+-~"[static_cast<int>(difference.Kind)];
            lines += " " + std::string(difference.Path);
            // A zero is left out. In the cases below, a size change alone gives 1, a time change
            // alone 2, both together 3, and a file turned folder or back gives 4.
            if (difference.Changes)
                lines += " " + std::to_string(difference.Changes);
            lines += "\n";
        });
    // Each report ends in exactly one newline, so counting newlines counts the callbacks that the
    // returned number claims.
    EXPECT_EQ(count, static_cast<std::uint64_t>(std::count(lines.begin(), lines.end(), '\n')));
    return lines;
}

TEST(ListDiff, ReportsEachKindOfDifferenceInPathOrder) {
    // Output paths are relative to the root and joined by '/'; the root's own name, size and time
    // are ignored, as the second case shows.
    const std::string base = R"(root "C:\"
D docs
  F a.txt size=10 modified="01.01.2020 10:00:00"
  F b.txt size=20 modified="01.01.2020 10:00:00"
F top size=1
)";
    struct Case {
        const char* what;
        std::string after;
        std::string expected;
    };
    // Expected lines follow path order, with a removed or added folder's contents right after it.
    // Names compare byte by byte, so "Docs" sorts before "docs" and is another name entirely.
    const Case cases[] = {
        {"the same tree", base, ""},
        {"another root, marks, comments, attributes and creation times",
         R"(root "D:\Other" size=99 modified="x"
D docs mark=1 marked=2
  F a.txt size=10 modified="01.01.2020 10:00:00" comment="note" mark=2 attr=0x21 created="y"
  F b.txt size=20 modified="01.01.2020 10:00:00" strike=1
F top size=1
)",
         ""},
        {"entries in another order", R"(F top size=1
D docs
  F b.txt size=20 modified="01.01.2020 10:00:00"
  F a.txt size=10 modified="01.01.2020 10:00:00"
)",
         ""},
        {"a file added, one removed",
         R"(D docs
  F a.txt size=10 modified="01.01.2020 10:00:00"
  F c.txt size=1
F top size=1
)",
         "- docs/b.txt\n+ docs/c.txt\n"},
        {"size, time, both", R"(D docs
  F a.txt size=11 modified="01.01.2020 10:00:00"
  F b.txt size=21 modified="02.01.2020 10:00:00"
F top size=1 modified="03.01.2020 10:00:00"
)",
         "~ docs/a.txt 1\n~ docs/b.txt 3\n~ top 2\n"},
        {"a folder's size is what is below it, not a difference of its own",
         R"(D docs size=12345
  F a.txt size=10 modified="01.01.2020 10:00:00"
  F b.txt size=20 modified="01.01.2020 10:00:00"
F top size=1
)",
         ""},
        {"a folder removed with everything in it", "F top size=1\n",
         "- docs\n- docs/a.txt\n- docs/b.txt\n"},
        {"a file turned folder: its contents are new", R"(D docs
  F a.txt size=10 modified="01.01.2020 10:00:00"
  F b.txt size=20 modified="01.01.2020 10:00:00"
D top
  D inner
    F deep
)",
         "~ top 4\n+ top/inner\n+ top/inner/deep\n"},
        {"a folder turned file", R"(F docs
F top size=1
)",
         "~ docs 4\n- docs/a.txt\n- docs/b.txt\n"},
        {"names differing in case only are other names", R"(D Docs
  F a.txt size=10 modified="01.01.2020 10:00:00"
  F b.txt size=20 modified="01.01.2020 10:00:00"
F top size=1
)",
         "+ Docs\n+ Docs/a.txt\n+ Docs/b.txt\n- docs\n- docs/a.txt\n- docs/b.txt\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Diff(base, c.after), c.expected) << c.what;
}

// Equal names within one folder pair up first with first, second with second. Here 2 against 3 is
// a size change (1), and a surplus on either side becomes an addition or a removal.
TEST(ListDiff, PairsEqualNamesInTheirOrder) {
    // Lists of other producers may repeat a name within a folder.
    EXPECT_EQ(Diff("F x size=1\nF x size=2\n", "F x size=1\nF x size=3\nF x size=4\n"),
              "~ x 1\n+ x\n");
    EXPECT_EQ(Diff("F x size=1\nF x size=2\n", "F x size=1\n"), "- x\n");
}

// A walk with one stack frame per level could not go 50,000 deep. The only difference is the leaf,
// whose path is 50,000 "d/" pieces plus "leaf", 100,004 bytes.
TEST(ListDiff, ComparesListsDeeperThanAnyStack) {
    mkdk::ListBuilder chain;
    mkdk::ListBuilder::Id last = chain.Root();
    for (int level = 0; level < 50000; ++level)
        last = chain.Folder(last, "d");
    // The first tree is loaded before the leaf is added, so the two trees differ by that leaf
    // alone.
    const auto older = test::Load(chain);
    chain.File(last, "leaf");
    const auto newer = test::Load(chain);
    std::string path;
    const std::uint64_t count =
        DiffTrees(*older->Root(), *newer->Root(), [&](const Difference& d) { path = d.Path; });
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(path.size(), 50000 * 2 + 4);
}

} // namespace
} // namespace dk

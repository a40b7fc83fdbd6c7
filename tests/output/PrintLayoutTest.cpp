/*
 * Checks printing in two stages: CollectPrintLines walks the entries below a shown folder into
 * path lines, and LayoutPrintPages places those lines as draws on pages through a PrintMeasurer.
 * Collect wraps the first stage and keeps both its code and its lines. The fake measurers give
 * each character a fixed width, so every expected position can be worked out by hand.
 * CountingProgress counts the steps of either stage and can request a cancel at a chosen step; on
 * a cancel, both stages are expected to return nothing. PlaceFooter is checked against the layout
 * so that no draw runs into the footer line.
 */
#include "output/PrintLayout.h"
#include "TestSupport.h"
#include "browse/FoldersFirst.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

// The lines, with how collecting them ended.
struct Collected {
    // Starts as Done, but Collect always overwrites it with the code the call returned.
    PrintLinesCode Code = PrintLinesCode::Done;
    std::vector<std::string> Lines;
};

// The defaults are a plain print: no codec, no progress sink and the standard path byte limit.
// Only the code of the returned result is kept; the lines arrive through the out-parameter.
Collected Collect(std::span<ListNode* const> entries, const TextCodec* codec = nullptr,
                  ProgressSink* progress = nullptr,
                  std::size_t lineBytesLimit = DefaultPathBytesLimit()) {
    Collected collected;
    collected.Code =
        CollectPrintLines(entries, collected.Lines, codec, progress, lineBytesLimit).Code;
    return collected;
}

TEST(PrintLines, PathsBelowTheShownFolderInItsCurrentOrder) {
    // The expected lines show the rules. Paths are relative to the shown folder and joined with
    // backslashes. attr=0x80 puts a '*' before the whole path, while strike=1 adds nothing here.
    // Empty folders and the children of the X entry give no line, and 'outside' lies beyond the
    // shown folder.
    const auto document = test::LoadDescription("D Shown\n"
                                                "  F top strike=1\n"
                                                "  D Sub\n"
                                                "    F name attr=0x80\n"
                                                "    D Deeper\n"
                                                "      F x\n"
                                                "  X odd\n"
                                                "    F inside\n"
                                                "  D Empty\n"
                                                "F outside\n");
    ListNode& shown = *test::At(*document->Root(), "Shown");
    EXPECT_EQ(Collect(shown.Children).Lines,
              (std::vector<std::string>{"top", "*Sub\\name", "Sub\\Deeper\\x", "odd"}));

    FoldersFirst(shown.Children); // as listing the folder leaves it: Sub Empty odd top
    // The lines follow the children's order as it stands when they are collected, so reordering
    // the folder reorders the print.
    EXPECT_EQ(Collect(shown.Children).Lines,
              (std::vector<std::string>{"*Sub\\name", "Sub\\Deeper\\x", "odd", "top"}));

    // An empty folder is not an error: the code stays Done and there are no lines.
    const auto empty = Collect(test::At(*document->Root(), "Shown/Empty")->Children);
    EXPECT_EQ(empty.Code, PrintLinesCode::Done);
    EXPECT_TRUE(empty.Lines.empty());
}

TEST(PrintLines, ADeepChainIsWalkedWithoutRecursion) {
    // 100,000 nested folders named 'd' hold one file, so a walk that recursed once per level would
    // need that many stack frames.
    mkdk::ListBuilder builder;
    auto folder = builder.Root();
    for (int depth = 0; depth < 100'000; ++depth)
        folder = builder.Folder(folder, "d");
    builder.File(folder, "f");
    const auto document = test::Load(builder);
    const auto lines = Collect(document->Root()->Children).Lines;
    ASSERT_EQ(lines.size(), 1u);
    // Each level adds 'd' and a backslash, two bytes, and the file name adds one: 200,001 bytes.
    EXPECT_EQ(lines[0].size(), 100'000u * 2 + 1);
}

// Counts the steps of a walk, and asks it to stop once it has made `cancelAt`.
struct CountingProgress : ProgressSink {
    std::int64_t steps = 0;
    // -1 never cancels. Otherwise CancelRequested turns true once steps reaches cancelAt, so the
    // walk sees it at the check after that step.
    std::int64_t cancelAt = -1;
    void Step() override { ++steps; }
    bool CancelRequested() const override { return cancelAt >= 0 && steps >= cancelAt; }
};

TEST(PrintLines, StopWhenTheUserCancelsOrTheyOutgrowTheirMemory) {
    // Entries walked: D, D\f1, D\E, D\E\f2, f3; lines "D\f1", "D\E\f2", "f3".
    const auto document = test::LoadDescription("D D\n"
                                                "  F f1\n"
                                                "  D E\n"
                                                "    F f2\n"
                                                "F f3\n");
    const std::span<ListNode* const> entries = document->Root()->Children;
    // The limit charges each line sizeof(std::string) plus its bytes. 'D\f1' is 4, 'D\E\f2' is 6
    // and 'f3' is 2, so allBytes holds the three lines exactly.
    const std::size_t allBytes = 3 * sizeof(std::string) + 4 + 6 + 2;
    struct Case {
        const char* name;
        std::int64_t cancelAt;
        std::size_t limit;
        PrintLinesCode status;
        std::int64_t steps;
    };
    // A collection steps once per entry walked, five when it finishes. One byte short, all five
    // entries are walked and only f3 crosses the limit. With room for one bare string, D and D\f1
    // are walked and the first line's 4 bytes overflow, so steps is 2.
    const Case cases[] = {
        {"every entry walked", -1, allBytes, PrintLinesCode::Done, 5},
        {"cancelled at the third entry", 3, allBytes, PrintLinesCode::Cancelled, 3},
        {"cancelled at the last entry", 5, allBytes, PrintLinesCode::Cancelled, 5},
        {"a byte short of the last line", -1, allBytes - 1, PrintLinesCode::OutOfMemory, 5},
        {"not even the first line fits", -1, sizeof(std::string), PrintLinesCode::OutOfMemory, 2},
    };
    for (const Case& c : cases) {
        CountingProgress progress;
        progress.cancelAt = c.cancelAt;
        const Collected result = Collect(entries, nullptr, &progress, c.limit);
        EXPECT_EQ(result.Code, c.status) << c.name;
        EXPECT_EQ(progress.steps, c.steps) << c.name;
        if (c.status == PrintLinesCode::Done)
            EXPECT_EQ(result.Lines, (std::vector<std::string>{"D\\f1", "D\\E\\f2", "f3"}));
        else
            EXPECT_TRUE(result.Lines.empty()) << c.name << ": a part would print as if it were all";
    }
    // PrintProgressSteps adds what both stages will step: five entries walked by the collection
    // plus three lines placed by the layout.
    EXPECT_EQ(PrintProgressSteps(entries), 5 + 3) << "each entry walked and each line placed";
}

TEST(PrintLines, AChainOfFoldersEachHoldingAFileStopsAtTheLimit) {
    // 20,000 levels would make lines of 2.6 GB in all, growing with the
    // square of the depth; a megabyte is reached within the first few hundred.
    mkdk::ListBuilder builder;
    auto folder = builder.Root();
    for (int depth = 0; depth < 20'000; ++depth) {
        // Each level adds a 12-byte file name and an 11-byte folder name, which costs a backslash
        // more in every deeper path.
        builder.File(folder, "file_name_12");
        folder = builder.Folder(folder, "folder_12ch");
    }
    const auto document = test::Load(builder);
    CountingProgress progress;
    // At level k the file's line is 12·k + 12 bytes, so n levels hold roughly 6·n² bytes. 1 << 20
    // is 1,048,576, passed near n = 420, or about 840 entries. The bound of 2,000 steps shows the
    // walk stops there instead of going on.
    const Collected result = Collect(document->Root()->Children, nullptr, &progress, 1 << 20);
    EXPECT_EQ(result.Code, PrintLinesCode::OutOfMemory);
    EXPECT_TRUE(result.Lines.empty());
    EXPECT_LT(progress.steps, 2'000);
}

TEST(PrintLines, DecodedForThePrinterWhenACodecIsGiven) {
    const auto document = test::LoadDescription("D \"Папка\"\n  F \"Отчёт.doc\" attr=0x80\n");
    // With the Cp1251 codec the stored name bytes come out as the description's text, and the '*'
    // from attr=0x80 stays in front.
    const auto result = Collect(document->Root()->Children, &test::Cp1251());
    EXPECT_EQ(result.Lines, std::vector<std::string>{"*Папка\\Отчёт.doc"});
}

// Every character 10 pixels wide, every line 50 high.
struct FixedMeasurer : PrintMeasurer {
    int measured = 0;
    std::size_t measuredBytes = 0;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so 'я', two bytes, counts
    // once and measures 10 pixels.
    static int Characters(std::string_view text) {
        int count = 0;
        for (const char c : text)
            count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return count;
    }
    int TextWidth(std::string_view text) override {
        // measured and measuredBytes let tests bound how often, and how much text, the layout
        // measures.
        ++measured;
        measuredBytes += text.size();
        return 10 * Characters(text);
    }
    int TextHeight(std::string_view) override { return 50; }
};

std::vector<PrintPage> Layout(const std::vector<std::string>& lines, PageSize page) {
    FixedMeasurer measure;
    return LayoutPrintPages(lines, page, measure);
}

std::string Repeat(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

TEST(PrintLayout, SplitsALineWiderThanThePageWidthLess200Once) {
    struct Case {
        const char* name;
        int pageWidth;
        std::string line;
        std::vector<std::string> drawn;
    };
    const std::string a100 = Repeat("a", 100);
    // The room is the page width less 200. At 1200 that is 1000 pixels, exactly 100 characters. At
    // 1199 the room is 999, and the expected heads are 98 characters for lines of 100 or 250 and
    // 99 for 101; the tail is drawn whole on the next line, however wide. When no character fits,
    // including the negative room at width 150, the head is empty.
    const Case cases[] = {
        {"exactly at the limit", 1200, a100, {a100}},
        {"one pixel over", 1199, a100, {Repeat("a", 98), "aa"}},
        {"odd length", 1199, Repeat("b", 101), {Repeat("b", 99), "bb"}},
        {"the tail stays as wide as it is",
         1199,
         Repeat("c", 250),
         {Repeat("c", 98), Repeat("c", 152)}},
        {"characters, not bytes", 1199, Repeat("я", 101), {Repeat("я", 99), "яя"}},
        {"not even one character fits", 205, "abc", {"", "abc"}},
        {"a page narrower than its margins", 150, "abc", {"", "abc"}},
        {"an empty line", 1200, "", {""}},
    };
    for (const Case& c : cases) {
        // One line on a page 2000 high cannot fill it, so exactly one page is expected.
        const auto pages = Layout({c.line}, {c.pageWidth, 2000});
        ASSERT_EQ(pages.size(), 1u) << c.name;
        std::vector<std::string> drawn;
        // Draws start at x = 100, y = 100, and each further draw goes 50 pixels lower, the fixed
        // height; a split line's tail therefore sits at 150.
        int y = 100;
        for (const PrintDraw& draw : pages[0]) {
            EXPECT_EQ(draw.X, 100) << c.name;
            EXPECT_EQ(draw.Y, y) << c.name;
            y += 50;
            drawn.push_back(draw.Text);
        }
        EXPECT_EQ(drawn, c.drawn) << c.name;
    }
}

TEST(PrintLayout, FindsTheSplitWithFewMeasurements) {
    FixedMeasurer measure;
    const std::string line = Repeat("d", 5000);
    const auto pages = LayoutPrintPages(std::vector<std::string>{line}, {1200, 2000}, measure);
    // At width 1200 the head of 100 'd's fills the 1000-pixel room exactly, and the 4,900 left
    // form the second draw.
    ASSERT_EQ(pages[0].size(), 2u);
    EXPECT_EQ(pages[0][0].Text, Repeat("d", 100));
    // Halving the range of 5,000 characters would take about 13 measurements, while trying every
    // prefix in turn would take about 100, so under 30 rules out a linear search.
    EXPECT_LT(measure.measured, 30);
}

TEST(PrintLayout, MeasuresALongLineOnlyAsFarAsThePageReaches) {
    // A line of a hostile list can be megabytes long; only what can reach
    // across the page is measured.
    FixedMeasurer measure;
    const std::string line = Repeat("e", 1'000'000);
    const auto pages = LayoutPrintPages(std::vector<std::string>{line}, {1199, 2000}, measure);
    ASSERT_EQ(pages[0].size(), 2u);
    EXPECT_EQ(pages[0][0].Text, Repeat("e", 98));
    EXPECT_EQ(pages[0][1].Text.size(), 1'000'000u - 98);
    // The 999,902-byte tail is kept whole, yet fewer than 2,000 bytes are measured in all.
    EXPECT_LT(measure.measuredBytes, 2'000u);
}

TEST(PrintLayout, ACancelledLayoutHasNoPages) {
    const std::vector<std::string> lines{"a", "b", "c"};
    // A cancel at 1 stops after the first line's step. At 3 the request comes with the last line's
    // step, and the pages are still dropped.
    for (const std::int64_t cancelAt : {1, 3}) {
        FixedMeasurer measure;
        CountingProgress progress;
        progress.cancelAt = cancelAt;
        EXPECT_TRUE(LayoutPrintPages(lines, {1200, 2000}, measure, &progress).empty()) << cancelAt;
        EXPECT_EQ(progress.steps, cancelAt);
    }
    FixedMeasurer measure;
    CountingProgress progress;
    EXPECT_EQ(LayoutPrintPages(lines, {1200, 2000}, measure, &progress).size(), 1u);
    EXPECT_EQ(progress.steps, 3) << "one step per line";
}

TEST(PrintLayout, VisibleBytesAreTheCharactersStartingInsideTheWidth) {
    struct Case {
        const char* name;
        std::string text;
        int width;
        std::size_t bytes;
    };
    // A character counts while it starts before the width. In 'abcd' at 35, 'd' starts at 30 and
    // counts though it ends at 40. 100 'a's start below 995, and the 101st would start at 1000.
    // Ten 'я's start below 95, which is 20 bytes. A negative width or an empty text gives 0.
    const Case cases[] = {
        {"fits whole", "abc", 30, 3},
        {"the last character crosses the edge", "abcd", 35, 4},
        {"characters beyond the edge", Repeat("a", 100'000), 995, 100},
        {"characters, not bytes", Repeat("я", 1000), 95, 20},
        {"nothing shows in no width", "abc", -1, 0},
        {"an empty text", "", 100, 0},
    };
    for (const Case& c : cases) {
        FixedMeasurer measure;
        EXPECT_EQ(VisibleBytes(c.text, c.width, measure), c.bytes) << c.name;
    }
}

TEST(PrintLayout, BreaksPagesOnlyBeforeALineThatFollows) {
    // Page height 600: a page is full once y passes 400, after its 7th line.
    std::vector<std::string> lines;
    for (int i = 0; i < 15; ++i)
        lines.push_back("line" + std::to_string(i));

    // Lines sit at y = 100, 150 … 400, and the next would be at 450, past 400. Each page therefore
    // takes 7 lines, and 15 lines give pages of 7, 7 and 1.
    const auto fifteen = Layout(lines, {1200, 600});
    ASSERT_EQ(fifteen.size(), 3u);
    EXPECT_EQ(fifteen[0].size(), 7u);
    EXPECT_EQ(fifteen[1].size(), 7u);
    EXPECT_EQ(fifteen[1][0], (PrintDraw{100, 100, "line7"}));
    EXPECT_EQ(fifteen[1][6], (PrintDraw{100, 400, "line13"}));
    EXPECT_EQ(fifteen[2], (PrintPage{{100, 100, "line14"}}));

    // The last line fills the page: the document ends there, without a blank page.
    lines.pop_back();
    // With 14 lines the second page ends full at line13, and no third page is made.
    EXPECT_EQ(Layout(lines, {1200, 600}).size(), 2u);

    // A split line's two parts both count before the page is checked.
    const auto split =
        Layout({"a", "b", "c", "d", "e", "f", Repeat("w", 120), "after"}, {1200, 600});
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].size(), 8u);
    EXPECT_EQ(split[0][7].Y, 450);
    EXPECT_EQ(split[1], (PrintPage{{100, 100, "after"}}));

    // Nothing to print: one page, without text.
    const auto none = Layout({}, {1200, 600});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].empty());
}

// Every character 10 pixels wide, every line as high as it is told.
struct TallMeasurer : PrintMeasurer {
    // Set per case to the line height under test.
    int height = 0;
    int TextWidth(std::string_view text) override { return 10 * static_cast<int>(text.size()); }
    int TextHeight(std::string_view) override { return height; }
};

TEST(PrintLayout, TheFooterKeepsTheLastLineOfThePageToItself) {
    struct Case {
        PageSize page;
        int lineHeight;
        int bodyHeight;
    };
    // Every expected body height is the smaller of H − h and H − 3h + 200. That gives 1950 and
    // 1900, then 2000 − 459 + 200 = 1741 for h = 153 and 1200 − 900 + 200 = 500 for h = 300. A
    // head can sit as low as body height − 200 with its tail one line lower, so the second bound
    // lets that tail end exactly at H − h.
    const Case cases[] = {
        {{1200, 2000}, 50, 1950},  // short lines: only the footer's own line
        {{1200, 2000}, 100, 1900}, // as tall as the margin: still just that
        {{1200, 2000}, 153, 1741}, // 8 points at 1200 dpi: a split line may reach lower
        {{1200, 1200}, 300, 500},  // far taller than the margin
    };
    for (const Case& c : cases) {
        const FooterPage footed = PlaceFooter(c.page, c.lineHeight);
        EXPECT_EQ(footed.FooterY, c.page.Height - c.lineHeight) << c.lineHeight;
        EXPECT_EQ(footed.Body.Width, c.page.Width) << c.lineHeight;
        EXPECT_EQ(footed.Body.Height, c.bodyHeight) << c.lineHeight;

        // Whatever falls at the foot of a page, a line or the tail of a split
        // one, ends above the footer.
        TallMeasurer measure;
        measure.height = c.lineHeight;
        // With 0 to 39 short lines before it, the split line lands at each position down a page,
        // the lowest included.
        for (int before = 0; before < 40; ++before) {
            std::vector<std::string> lines(static_cast<std::size_t>(before), "short");
            lines.push_back(std::string(200, 'w')); // wider than the page: split
            lines.push_back("after");
            for (const PrintPage& page : LayoutPrintPages(lines, footed.Body, measure))
                for (const PrintDraw& draw : page)
                    EXPECT_LE(draw.Y + c.lineHeight, footed.FooterY)
                        << c.lineHeight << " with " << before << " lines before: " << draw.Text;
        }
    }
}

} // namespace
} // namespace dk

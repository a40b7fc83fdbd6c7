#pragma once

#include "browse/PathBytesLimit.h"
#include "list/ListNode.h"
#include "list/ProgressSink.h"
#include "list/Result.h"
#include "list/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

enum class PrintLinesCode {
    Done,
    Cancelled,   // the user stopped the print
    OutOfMemory, // the lines do not fit in memory
};

// The lines a print shows, into `lines`, which stay empty unless it is Done
// (a part would print as if it were all): one per file in `entries` and below, in pre-order
// and in the entries' current order (a listed folder's children folders
// first). Each is the file's path relative to the shown folder, "\"-joined,
// with "*" in front for a damaged file. An entry whose Kind is not 'D' is a
// file, and what lies below it is not visited. Texts are list bytes, or UTF-8
// when `codec` is given to decode them.
//
// One progress step per entry walked, folders included; the walk stops when
// the user asks to (Cancelled). A deep chain of folders, each holding a file,
// makes lines whose total length grows with the square of the depth, so the
// walk also stops (OutOfMemory) once the lines would take more than
// `lineBytesLimit` bytes, or when memory runs out.
Result<PrintLinesCode> CollectPrintLines(std::span<ListNode* const> entries,
                                         std::vector<std::string>& lines,
                                         const TextCodec* codec = nullptr,
                                         ProgressSink* progress = nullptr,
                                         std::size_t lineBytesLimit = DefaultPathBytesLimit());

// The steps of a print's progress run: one for each entry CollectPrintLines
// walks, and one for each line LayoutPrintPages then places.
std::int64_t PrintProgressSteps(std::span<ListNode* const> entries);

// Measures text as the printer draws it in the print font, in the printer's
// device pixels. The text is whatever the caller laid out: the window passes
// the lines decoded to UTF-8.
class PrintMeasurer {
public:
    virtual ~PrintMeasurer() = default;
    virtual int TextWidth(std::string_view text) = 0;
    virtual int TextHeight(std::string_view text) = 0;
};

// One text to draw with its top-left corner at (X, Y), in device pixels.
struct PrintDraw {
    int X = 0;
    int Y = 0;
    std::string Text;

    bool operator==(const PrintDraw&) const = default;
};

using PrintPage = std::vector<PrintDraw>;

// The printable area of a page in device pixels.
struct PageSize {
    int Width = 0;
    int Height = 0;
};

// Where every line starts from the left and a page's first line from the
// top. Lines may reach to twice this before the right edge, and a page is full
// once y passes twice this above the bottom.
constexpr int PrintMargin = 100;

// Lays the lines (UTF-8) out on pages: each at x 100 from y 100 down. A line
// wider than the page width minus 200 is split once: the head keeps all but
// the last n characters for the smallest even n that makes it fit, and the
// tail, the last n characters, follows on the next line as it is, however
// wide. Once y passes the page height minus 200 the next line starts a new
// page. There is always at least one page, and never an empty last one
// (unless there is nothing to print at all).
//
// One progress step per line; when the user asks to stop, there are no pages.
// Only the first characters of a line, as many as can reach across the page,
// are measured, so a line of megabytes costs what a line of the page's width
// does.
std::vector<PrintPage> LayoutPrintPages(std::span<const std::string> lines, PageSize page,
                                        PrintMeasurer& measure, ProgressSink* progress = nullptr);

// A page with a footer line: the lines are laid out on Body, the top of the
// page, and the footer is drawn with its top at FooterY, the last line of the
// page.
struct FooterPage {
    PageSize Body;
    int FooterY = 0;
};

// Makes room for a footer `lineHeight` high at the bottom of `page`, so that
// no line LayoutPrintPages places on Body reaches into it. A line may start
// up to twice PrintMargin above Body's bottom and, split, take a second line
// below that, so the body ends higher than the footer when lines are taller
// than PrintMargin.
FooterPage PlaceFooter(PageSize page, int lineHeight);

// The bytes of `text` (UTF-8) that can show in `width` pixels: every
// character that starts inside it. What lies beyond the edge of the page
// never reaches the paper, so it need not be drawn.
std::size_t VisibleBytes(std::string_view text, int width, PrintMeasurer& measure);

} // namespace dk

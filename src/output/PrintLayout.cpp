#include "output/PrintLayout.h"

#include "output/FolderWalk.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace dk {

Result<PrintLinesCode> CollectPrintLines(std::span<ListNode* const> entries,
                                         std::vector<std::string>& lines, const TextCodec* codec,
                                         ProgressSink* progress, std::size_t lineBytesLimit) {
    Result<PrintLinesCode> result;
    lines.clear();
    try {
        std::size_t bytes = 0;
        std::string line;
        WalkWithFolderPath(entries, [&](const ListNode& entry, std::string_view path) {
            if (progress) {
                progress->Step();
                if (progress->CancelRequested()) {
                    result.Code = PrintLinesCode::Cancelled;
                    return false;
                }
            }
            const NodeRecord& record = *entry.Record;
            if (record.Kind() == KindFolder)
                return true;
            line.clear();
            if (record.IsDamaged())
                line += '*';
            AppendEntryPath(line, path, record.Name());
            std::string kept = codec ? codec->Decode(line) : line;
            // A line costs its bytes and the string that holds them.
            bytes += sizeof(std::string) + kept.size();
            if (bytes > lineBytesLimit) {
                result.Code = PrintLinesCode::OutOfMemory;
                return false;
            }
            lines.push_back(std::move(kept));
            return true;
        });
    } catch (const std::bad_alloc&) {
        result.Code = PrintLinesCode::OutOfMemory;
    } catch (const std::length_error&) {
        result.Code = PrintLinesCode::OutOfMemory;
    }
    if (!result.Done())
        lines = {};
    return result;
}

std::int64_t PrintProgressSteps(std::span<ListNode* const> entries) {
    std::int64_t steps = 0;
    WalkWithFolderPath(entries, [&](const ListNode& entry, std::string_view) {
        steps += entry.Record->Kind() == KindFolder ? 1 : 2;
        return true;
    });
    return steps;
}

namespace {

bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text)
        count += StartsCharacter(byte);
    return count;
}

// Where the characters of a UTF-8 text start, found only as far as they are
// asked for: a line of a hostile list can be megabytes long while no more
// than a page's width of it is ever measured.
class CharacterStarts {
public:
    explicit CharacterStarts(std::string_view text) : text_(text) {}

    // The byte offset where character `index` starts; the text's size past
    // the last one.
    std::size_t operator[](std::size_t index) {
        while (starts_.size() <= index && scanned_ < text_.size()) {
            if (StartsCharacter(text_[scanned_]))
                starts_.push_back(scanned_);
            ++scanned_;
        }
        return index < starts_.size() ? starts_[index] : text_.size();
    }

    // How many characters the text has, counted no further than `bound`.
    std::size_t CountUpTo(std::size_t bound) {
        (*this)[bound];
        return std::min(starts_.size(), bound);
    }

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
    std::size_t scanned_ = 0;
};

// The longest prefix of `text`, in characters, whose width is within
// `limit`; -1 when not even the empty one is (a page narrower than its
// margins). Widths grow with the prefix, so prefixes doubling from a short
// one, then halving the last step, find it with a few measurements of no more
// than about twice its length, however long the text is.
std::ptrdiff_t LongestFittingPrefix(std::string_view text, CharacterStarts& starts, int limit,
                                    PrintMeasurer& measure) {
    const auto fits = [&](std::size_t characters) {
        return measure.TextWidth(text.substr(0, starts[characters])) <= limit;
    };
    std::ptrdiff_t fitting = -1; // the longest prefix known to fit
    std::size_t tooWide = starts.CountUpTo(64);
    while (fits(tooWide)) {
        fitting = static_cast<std::ptrdiff_t>(tooWide);
        const std::size_t longer = starts.CountUpTo(2 * tooWide);
        if (longer == tooWide) // the whole text fits
            return fitting;
        tooWide = longer;
    }
    while (static_cast<std::ptrdiff_t>(tooWide) - fitting > 1) {
        const std::ptrdiff_t middle =
            fitting + (static_cast<std::ptrdiff_t>(tooWide) - fitting) / 2;
        if (fits(static_cast<std::size_t>(middle)))
            fitting = middle;
        else
            tooWide = static_cast<std::size_t>(middle);
    }
    return fitting;
}

} // namespace

std::vector<PrintPage> LayoutPrintPages(std::span<const std::string> lines, PageSize page,
                                        PrintMeasurer& measure, ProgressSink* progress) {
    const int limit = page.Width - 2 * PrintMargin;
    const int bottom = page.Height - 2 * PrintMargin;
    std::vector<PrintPage> pages(1);
    int y = PrintMargin;
    bool pageFull = false;
    const auto draw = [&](std::string_view text) {
        pages.back().push_back({PrintMargin, y, std::string(text)});
        y += measure.TextHeight(text);
    };
    for (const std::string_view line : lines) {
        if (progress) {
            progress->Step();
            if (progress->CancelRequested())
                return {};
        }
        // A page is started only for a line that goes on it, so the last
        // page is never blank.
        if (pageFull) {
            pages.emplace_back();
            y = PrintMargin;
            pageFull = false;
        }
        CharacterStarts starts(line);
        const std::size_t length = CharacterCount(line);
        const std::ptrdiff_t fitting = LongestFittingPrefix(line, starts, limit, measure);
        if (fitting == static_cast<std::ptrdiff_t>(length)) {
            draw(line);
        } else {
            // The tail takes the last n characters, n even, as few as leave a
            // head that fits; when no head fits, the whole line.
            std::size_t head = 0;
            if (fitting >= 0) {
                std::size_t tail = length - static_cast<std::size_t>(fitting);
                tail += tail % 2;
                head = tail >= length ? 0 : length - tail;
            }
            const std::size_t cut = starts[head];
            draw(line.substr(0, cut));
            draw(line.substr(cut));
        }
        if (y > bottom)
            pageFull = true;
    }
    return pages;
}

FooterPage PlaceFooter(PageSize page, int lineHeight) {
    const int footerY = page.Height - lineHeight;
    // The lowest a line reaches is the body's bottom less twice the margin,
    // plus a split line's two parts.
    const int body = std::min(footerY, footerY - 2 * lineHeight + 2 * PrintMargin);
    return {{page.Width, body}, footerY};
}

std::size_t VisibleBytes(std::string_view text, int width, PrintMeasurer& measure) {
    CharacterStarts starts(text);
    const std::ptrdiff_t fitting = LongestFittingPrefix(text, starts, width, measure);
    return fitting < 0 ? 0 : starts[static_cast<std::size_t>(fitting) + 1];
}

} // namespace dk

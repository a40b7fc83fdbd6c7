/*
 * Maps rows of the detail list to positions in CurrentEntries and back, and gives each row's
 * caption and result path. EntryPosition is the one translation from row to position: it skips the
 * ".." row and applies RowOrder when Sorted. EntryAt, Caption and ResultPath build on it, and
 * RowOfEntry runs the same mapping backwards.
 */
#include "browse/ShownList.h"

#include <algorithm>

namespace dk {

std::optional<std::size_t> ShownList::EntryPosition(std::size_t row) const {
    if (!HasEntries || IsParentRow(row))
        return std::nullopt;
    // With ".." in row 0, row 3 gives shownAt 2; without it, shownAt is 3.
    const std::size_t shownAt = row - (HasParentRow ? 1 : 0);
    if (shownAt >= CurrentEntries.size())
        return std::nullopt;
    // Sorted, row 3 with ".." shows CurrentEntries[RowOrder[2]]; unsorted, it shows
    // CurrentEntries[2].
    return Sorted() ? RowOrder[shownAt] : shownAt;
}

ListNode* ShownList::EntryAt(std::size_t row) const {
    const std::optional<std::size_t> position = EntryPosition(row);
    return position ? CurrentEntries[*position] : nullptr;
}

std::size_t ShownList::RowOfEntry(std::size_t position) const {
    std::size_t shownAt = position;
    if (Sorted()) {
        const auto found = std::find(RowOrder.begin(), RowOrder.end(), position);
        // A position absent from RowOrder yields RowOrder.size(), the index just past the last
        // entry.
        shownAt = static_cast<std::size_t>(found - RowOrder.begin());
    }
    return shownAt + (HasParentRow ? 1 : 0);
}

std::string_view ShownList::CaptionOfEntry(std::size_t position) const {
    if (position >= CurrentEntries.size())
        return {};
    // Hits takes precedence over ResultPaths when both are set.
    if (Hits)
        return Hits->Caption(*CurrentEntries[position]);
    if (ResultPaths && position < ResultPaths->size()) {
        const std::string_view path = (*ResultPaths)[position];
        // With CaptionSkip 8, "C:\base\a\b.txt" is captioned "a\b.txt"; a path shorter than the
        // skip gets an empty caption.
        return path.size() >= CaptionSkip ? path.substr(CaptionSkip) : std::string_view();
    }
    return CurrentEntries[position]->Record->Name();
}

std::string_view ShownList::Caption(std::size_t row) const {
    if (IsParentRow(row))
        return "..";
    const std::optional<std::size_t> position = EntryPosition(row);
    return position ? CaptionOfEntry(*position) : std::string_view();
}

std::string_view ShownList::ResultPath(std::size_t row) const {
    const std::optional<std::size_t> position = EntryPosition(row);
    if (Hits && position)
        return Hits->FullPath(*CurrentEntries[*position]);
    return ResultPaths && position && *position < ResultPaths->size() ? (*ResultPaths)[*position]
                                                                      : std::string_view();
}

std::size_t ShownList::FirstEntryRow() const {
    // Decides by the caption, not HasParentRow, so a list holding only ".." still starts at row 0.
    return RowCount() > 1 && Caption(0) == ".." ? 1 : 0;
}

} // namespace dk

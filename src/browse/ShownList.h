#pragma once

#include "browse/HitPaths.h"
#include "browse/PathList.h"
#include "list/ListNode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

// The rows of the detail list. CurrentEntries is the listed folder's own
// Children (so marks and reordering act on the tree), or the search results in
// the result view, in the listing's own order. The rows show them in that
// order, or in RowOrder's when the user sorted by a column: row r shows
// CurrentEntries[RowOrder[p]] with p = r, or p = r - 1 when HasParentRow puts
// ".." in row 0 (".." never moves). Every row-to-entry mapping goes through
// EntryPosition, so sorting changes what is shown and nothing else.
struct ShownList {
    std::span<ListNode*> CurrentEntries;
    bool HasEntries = false;   // false when no folder or result view is shown
    bool HasParentRow = false; // row 0 is ".."
    bool SearchMode = false;   // the rows are the result view of a search

    // Result view: each entry's caption is its path with the first CaptionSkip
    // bytes (the search base and a "\") left off; ResultPaths runs parallel
    // to CurrentEntries.
    const PathList* ResultPaths = nullptr;
    std::size_t CaptionSkip = 0;
    // The search field's result view instead: hits of every open list, their
    // paths made as rows show them, each below its own list's base.
    const HitPaths* Hits = nullptr;

    // A permutation of CurrentEntries' positions in row order; empty for the
    // listing's own order. Whoever replaces CurrentEntries empties it (a
    // stale order of another length is ignored).
    std::vector<std::uint32_t> RowOrder;

    // Where the listed folder lies on this disk (with a final "\"), for icons.
    std::string LocalPath;

    void Clear() { *this = ShownList{}; }

    std::size_t RowCount() const {
        return HasEntries ? CurrentEntries.size() + (HasParentRow ? 1 : 0) : 0;
    }
    bool IsParentRow(std::size_t row) const { return HasEntries && HasParentRow && row == 0; }
    // The rows are captioned with paths (a result view), not Names.
    bool CaptionsArePaths() const { return ResultPaths || Hits; }
    bool Sorted() const { return !RowOrder.empty() && RowOrder.size() == CurrentEntries.size(); }
    // The position in CurrentEntries of the entry a row shows; none for ".."
    // and for rows that do not exist.
    std::optional<std::size_t> EntryPosition(std::size_t row) const;
    // The entry behind a row; null for ".." and for rows that do not exist.
    ListNode* EntryAt(std::size_t row) const;
    // The row showing CurrentEntries[position].
    std::size_t RowOfEntry(std::size_t position) const;
    // Column 0 as shown: "..", the Name, or the path relative to the search base.
    std::string_view Caption(std::size_t row) const;
    // Column 0 of the row that shows CurrentEntries[position].
    std::string_view CaptionOfEntry(std::size_t position) const;
    // The entry's full path in the result view, where it is looked for on disk.
    std::string_view ResultPath(std::size_t row) const;
    // Row 1 when there is more than one row and row 0 reads "..", else row 0.
    std::size_t FirstEntryRow() const;
};

} // namespace dk

#pragma once

#include "browse/ShownList.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace dk {

// The column the user last sorted the detail list by. The listing opens in
// its own order (no column) and a choice stays across listings, searches and
// lists until the user clicks another header, as file managers keep theirs.
struct RowSort {
    int Column = -1; // -1: the listing's own order
    bool Descending = false;
    bool Active() const { return Column >= 0; }
    bool operator==(const RowSort&) const = default;
};

// Puts the shown rows in `sort`'s order by writing shown.RowOrder; the entries
// themselves (a folder's Children, the search results) keep their order, so
// what is saved, printed or exported never depends on it. Folders come before
// everything else in either direction, and entries that compare equal keep
// the listing's own order. Names (paths in the result view) and comments
// compare with letter case folded by `upper`, the code page's upper-case
// table (ASCII letters only when null); sizes by value; times by the moment
// their text names; attributes by their shown letters.
void SortRows(ShownList& shown, RowSort sort, const std::array<std::uint8_t, 256>* upper);

// The moment a time text names, as a number that orders like the moment:
// "DD.MM.YYYY HH:MM:SS" (any separators, seconds or the whole time of day may
// be missing), or year first when the first number has four digits. 0 for a
// text that names no moment, empty included.
std::uint64_t TimeKey(std::string_view text);

} // namespace dk

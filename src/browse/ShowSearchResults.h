#pragma once

#include "browse/SearchState.h"
#include "browse/ShownList.h"

namespace dk {

// Makes the rows the result view of the last search: one row per result, no
// ".." row, each captioned with its path relative to the search base.
void ShowSearchResults(ShownList& shown, SearchState& search);

} // namespace dk

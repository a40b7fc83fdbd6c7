#pragma once

#include "browse/HitPaths.h"
#include "browse/PathList.h"
#include "list/ListNode.h"

#include <string>
#include <vector>

namespace dk {

// What the last search found, kept after the result view is left so that Up,
// Back and Forward can show it again. SearchResults and ResultPaths always
// have the same length and change together.
struct SearchState {
    std::string SearchMask;               // last confirmed mask, list bytes
    std::vector<ListNode*> SearchResults; // found entries, in row order
    PathList ResultPaths;                 // SearchBase, then "\" and each Name down to the entry
    std::string SearchBase;               // the root's Name less one final "\"
    // The search field's hits lie in every open list; their paths are made
    // as they are shown, and ResultPaths stays empty.
    bool FromField = false;
    HitPaths FieldPaths;
};

} // namespace dk

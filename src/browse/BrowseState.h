#pragma once

#include "browse/FolderTree.h"
#include "browse/History.h"
#include "browse/SearchState.h"
#include "browse/ShownList.h"

namespace dk {

// What is shown of an open list and how the user got there: the folder tree,
// the rows of the detail list (a folder's listing or the result view), the
// history of visited folders and the last search. The list itself is an
// OpenList, which knows nothing of this; only navigation, the result view
// and the models change it. Plain data, so browsing is tested without a
// window.
struct BrowseState {
    FolderTree Tree;
    ShownList Shown;
    NavigationHistory History;
    SearchState Search;
};

} // namespace dk

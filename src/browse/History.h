#pragma once

#include "browse/FolderTree.h"

#include <cstddef>
#include <vector>

namespace dk {

// Where the user has been: the folder last navigated to and the two stacks of
// folders that Back and Forward return to.
struct NavigationHistory {
    FolderTreeNode* CurrentFolderNode = nullptr;
    std::vector<FolderTreeNode*> BackStack;
    std::vector<FolderTreeNode*> ForwardStack;
    int LastResultRow = 0; // the row last double-clicked in the result view
    // Its entry's position among the results: the row to select when the
    // results show again, which a sort made meanwhile may have moved.
    std::size_t LastResultEntry = 0;
};

} // namespace dk

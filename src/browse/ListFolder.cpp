/*
 * Makes one tree node's children the shown rows as a plain folder listing, clearing the
 * search-result fields and any previous row order.
 */
#include "browse/ListFolder.h"

#include "browse/FoldersFirst.h"

namespace dk {

void ListFolder(ShownList& shown, ListNode& folder, const ListNode& root, std::string local) {
    FoldersFirst(folder.Children);
    shown.CurrentEntries = folder.Children;
    shown.RowOrder.clear();
    shown.HasEntries = true;
    shown.HasParentRow = folder.Record->Name() != root.Record->Name();
    shown.ResultPaths = nullptr;
    shown.Hits = nullptr;
    shown.CaptionSkip = 0;
    shown.LocalPath = std::move(local);
}

} // namespace dk

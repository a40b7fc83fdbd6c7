/*
 * Points the shown list at the last search's hits with no ".." row, and trims the search base and
 * its following separator from each caption.
 */
#include "browse/ShowSearchResults.h"

namespace dk {

void ShowSearchResults(ShownList& shown, SearchState& search) {
    shown.CurrentEntries = search.SearchResults;
    shown.RowOrder.clear();
    shown.HasEntries = true;
    shown.HasParentRow = false;
    shown.ResultPaths = search.FromField ? nullptr : &search.ResultPaths;
    shown.Hits = search.FromField ? &search.FieldPaths : nullptr;
    shown.CaptionSkip = search.SearchBase.size() + 1;
    shown.LocalPath.clear();
}

} // namespace dk

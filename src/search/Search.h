#pragma once

#include "browse/BrowseState.h"
#include "browse/PathBytesLimit.h"
#include "browse/PathList.h"
#include "list/ListNode.h"
#include "list/OpenList.h"
#include "list/Result.h"
#include "search/NameMask.h"
#include "search/SearchQuery.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dk {

// The root's Name less one final "\": "C:\" gives "C:", "D:\Data" stays as
// it is, an empty Name (a saved list) gives an empty base.
std::string SearchBaseOf(std::string_view rootName);

enum class SearchCode {
    Done,         // the result view shows what was found (perhaps nothing)
    NotRun,       // no list is open, or the mask is empty: nothing changed
    OutOfMemory,  // memory ran out
    PathsTooLong, // the results' paths pass the limit the caller set
};

// Appends to `results` every entry below `node` that fits `query`, and
// to `paths` its full path: `path` (the full path of `node`), then "\" and
// each Name on the way down. `node` itself is not tested. The walk is in
// pre-order, each folder before what it holds, siblings in the current order
// of their Children; a file record with children is walked like a folder.
// When the paths would exceed `pathBytesLimit` the walk stops with
// PathsTooLong, when memory runs out with OutOfMemory; the lists hold what
// was found so far.
Result<SearchCode> CollectMatches(ListNode& node, const SearchQuery& query, std::string_view path,
                                  PathList& paths, std::vector<ListNode*>& results,
                                  std::size_t pathBytesLimit = DefaultPathBytesLimit());

// Whether a mask the dialog confirmed starts a search at all. An empty one
// does not; then nothing changes, not even the rows shown.
inline bool MaskStartsSearch(std::string_view typedMask) {
    return !typedMask.empty();
}

// The Find command once the dialog was confirmed with `typedMask` (list
// bytes, as typed): search mode on, the whole list below the root searched
// with the mask less its first "*", found folders put before found files,
// and the result view shown; when the results do not fit (OutOfMemory) it
// shows none (so for PathsTooLong). SearchMask keeps the normalised mask, SearchBase the base of
// the captions.
Result<SearchCode> RunSearch(BrowseState& browse, OpenList& list, std::string typedMask,
                             std::size_t pathBytesLimit = DefaultPathBytesLimit());

// The same search for the entries that fit `query`, which was read with the
// list's code page. SearchMask is left to the caller; NotRun only when no
// list is open.
Result<SearchCode> RunSearch(BrowseState& browse, OpenList& list, const SearchQuery& query,
                             std::size_t pathBytesLimit = DefaultPathBytesLimit());

} // namespace dk

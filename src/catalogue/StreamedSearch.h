#pragma once

#include "browse/PathBytesLimit.h"
#include "browse/PathList.h"
#include "list/ListLoader.h"
#include "list/RecordStore.h"
#include "list/TextCodec.h"

#include <memory>
#include <string>
#include <vector>

namespace dk {

// What a search of one list shows, found without building the list's tree.
struct StreamedMatches {
    Result<LoadCode> Read;                // how reading the list went
    bool TooLarge = false;                // the results or their paths do not fit in memory
    std::unique_ptr<RecordStore> Records; // holds what Rows point to
    std::vector<const NodeRecord*> Rows;  // in the window's order
    PathList Paths;                       // each row's full path
    std::size_t CaptionSkip = 0;          // bytes of a path before the row's caption
};

// Searches the list at `listPath` for `typedMask` (list bytes, as typed) as
// the Find command does, right as the list's data is inflated on this
// thread: only the matches are kept, never the tree. The rows and their
// captions are exactly the window's; a list that does not open fails with
// the open's error, and no rows.
StreamedMatches SearchWhileReading(const std::string& listPath, std::string typedMask,
                                   const TextCodec& codec,
                                   std::size_t pathBytesLimit = DefaultPathBytesLimit());

} // namespace dk

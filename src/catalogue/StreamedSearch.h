#pragma once

#include "browse/PathList.h"
#include "catalogue/ResultBudget.h"
#include "list/ListLoader.h"
#include "list/RecordStore.h"
#include "list/TextCodec.h"
#include "search/SearchQuery.h"

#include <memory>
#include <string>
#include <vector>

namespace dk {

// What a search of one list shows, found without building the list's tree.
struct StreamedMatches {
    explicit StreamedMatches(BudgetHold hold) : Held(std::move(hold)) {}

    Result<LoadCode> Read;                // how reading the list went
    bool TooLarge = false;                // the results do not fit in the budget or in memory
    bool PathsTooLong = false;            // their paths passed PathBytesAllowed of the records read
    std::uint64_t PathBytes = 0;          // of the results, as far as the search went
    std::uint64_t RecordsRead = 0;        // as far as the search went
    std::unique_ptr<RecordStore> Records; // holds what Rows point to
    std::vector<const NodeRecord*> Rows;  // in the window's order
    PathList Paths;                       // each row's full path
    std::size_t CaptionSkip = 0;          // bytes of a path before the row's caption
    BudgetHold Held;                      // what the rows and paths take of the budget
};

// Searches the list at `listPath` for `typedMask` (list bytes, as typed) as
// the Find command does, right as the list's data is inflated on this
// thread: only the matches are kept, never the tree. The rows and their
// captions are exactly the window's; a list that does not open fails with
// the open's error, and no rows. The rows are counted against `budget` as
// list number `item` of the command, and their paths against
// PathBytesAllowed as they grow: whichever runs out stops the search at
// once, with no rows.
StreamedMatches SearchWhileReading(const std::string& listPath, std::string typedMask,
                                   const TextCodec& codec, ResultBudget& budget,
                                   std::size_t item = 0);

// The same search for the entries that fit `query`. One query may serve
// several lists read on several threads at once.
StreamedMatches SearchWhileReading(const std::string& listPath, const SearchQuery& query,
                                   ResultBudget& budget, std::size_t item = 0);

} // namespace dk

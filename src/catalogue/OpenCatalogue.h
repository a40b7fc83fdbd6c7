#pragma once

#include "browse/FolderTree.h"
#include "list/ListLoader.h"
#include "list/OpenList.h"
#include "list/ProgressSink.h"
#include "list/Result.h"
#include "list/TextCodec.h"

#include <memory>
#include <string>
#include <vector>

namespace dk {

// One open list of a catalogue: its records, and the folder tree filled as
// it was read, its root captioned with the list file's name.
struct CatalogueList {
    std::unique_ptr<OpenList> List;
    FolderTree Tree;
};

// A list that did not open, with the outcome a single open of it gives
// (LoadMessage says it to the user).
struct CatalogueFailure {
    std::string Path;
    Result<LoadCode> Outcome;
};

struct CatalogueOpen {
    // Each in the order of the paths asked for.
    std::vector<std::unique_ptr<CatalogueList>> Opened;
    std::vector<CatalogueFailure> Failed;
    // The lists not started because the user cancelled; those already
    // started by then were finished, and are in Opened or Failed.
    std::vector<std::string> NotStarted;
};

// Opens the lists at `paths`, their texts in `codec`'s code page, on every
// core: one list per worker at a time, each worker taking the next path. A
// list that cannot be opened, memory running out included, is reported and
// the others open. `progress` hears one step per list, opened or not, and
// its cancel stops lists being started; it is only ever called on the
// calling thread, which waits for the workers meanwhile.
CatalogueOpen OpenCatalogue(const std::vector<std::string>& paths, const TextCodec& codec,
                            ProgressSink* progress = nullptr);

} // namespace dk

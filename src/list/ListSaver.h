#pragma once

#include "list/ListContainer.h"
#include "list/ListDocument.h"
#include "list/ListFileStamp.h"
#include "session/ProgressSink.h"

#include <cstdint>
#include <string>

namespace dk {

enum class SaveError {
    None,
    Cancelled,      // the user stopped it; the list file is as it was
    OutOfMemory,    // what the save needs does not fit in memory
    PackFailed,     // the new list file could not be made or put in place
    ListChanged,    // the list file was replaced or changed since it was opened
};

struct SaveResult {
    SaveError Error = SaveError::None;
    std::string Detail;   // names the file or folder and what the system said
    ListFileStamp Written; // the new list file, after a completed save
};

struct SaveOptions {
    // Steps through the whole save: one per record written, then the
    // compression's share (SaveProgressTotal). A cancel is heard until the
    // new file is put in place.
    ProgressSink* Progress = nullptr;
    // The list file as it was opened. When the file at the list's path is
    // another one by then, the save stops with ListChanged and writes
    // nothing; null replaces whatever is there.
    const ListFileStamp* Expected = nullptr;
};

// How many progress steps a save of `document` takes: the records, and the
// compression counted in the same units, in proportion to the time it takes.
std::int64_t SaveProgressTotal(const ListDocument& document);

// Builds the header and the whole tree again a buffer at a time and packs
// them, compressed as they come, as the new list file at `listPath`. Only a
// complete save touches the list file: a cancelled or failed one leaves it
// byte for byte as it was, and the temporary folder PackList uses is always
// removed.
SaveResult SaveList(ListDocument& document, const std::string& listPath,
                    const SaveOptions& options = {});

} // namespace dk

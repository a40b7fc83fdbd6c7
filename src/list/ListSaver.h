#pragma once

#include "list/ListDocument.h"
#include "list/ListFileStamp.h"
#include "list/ProgressSink.h"
#include "list/Result.h"

#include <cstdint>
#include <string>

namespace dk {

enum class SaveCode {
    Done,
    Cancelled,    // the user stopped it; the list file is as it was
    OutOfMemory,  // what the save needs does not fit in memory
    PackFailed,   // the new list file could not be made or put in place
    ListChanged,  // the list file was replaced or changed since it was opened
    OriginalGone, // the list file was written over in place: the bytes the
                  // program does not read are no longer there to save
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
    // Copy the compressed chunks of a list this program saved before that
    // come out the same, instead of compressing them again.
    bool Reuse = true;
    // Write every record from its fields, the bytes the program does not
    // read cleared: only once the user agreed, after OriginalGone.
    bool FromFields = false;
    // Where a completed save counts the chunks it copied from the old file
    // as they were, not compressed again; may be null.
    std::size_t* CopiedChunks = nullptr;
};

// How many progress steps a save of `document` takes: the records, and the
// compression counted in the same units, in proportion to the time it takes.
std::int64_t SaveProgressTotal(const ListDocument& document);

// Writes the header and the whole tree again, every record as the list file
// it was read from holds it with the program's changes put in, and packs
// them, compressed as they come, as the new list file at `listPath`. Chunks
// that come out as the old file has them are copied (Reuse). Only a
// complete save touches the list file: a cancelled or failed one leaves it
// byte for byte as it was, and the temporary folder PackList uses is always
// removed. After a completed save the document reads from the new file.
Result<SaveCode> SaveList(ListDocument& document, const std::string& listPath,
                          const SaveOptions& options = {});

} // namespace dk

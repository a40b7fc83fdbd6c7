#pragma once

#include "list/DataOutput.h"
#include "list/ListDocument.h"
#include "list/OriginalRecords.h"
#include "list/ParallelDeflate.h"
#include "list/ProgressSink.h"
#include "list/Result.h"

#include <cstddef>
#include <string>

namespace dk {

enum class WriteCode {
    Done,
    Cancelled,    // the user stopped it
    Failed,       // the output took no more data
    OriginalGone, // the list file no longer holds what was read from it
    OutOfMemory,
    SpillFailed, // the reordered records could not be kept
};

struct WriteOptions {
    ProgressSink* Progress = nullptr;
    // `out` itself, when the chunks of the list file that come out the same
    // may be copied as they are compressed there (the file's chunk record
    // permitting) instead of being compressed again.
    DeflateStream* Copying = nullptr;
    // The list file no longer holds the records: each is written from its
    // fields, the bytes the program does not read cleared.
    bool FromFields = false;
    // Where a completed write counts the chunks it copied; may be null.
    std::size_t* CopiedChunks = nullptr;
};

// The whole list data: the header text padded with zero bytes to 256, then
// every record in pre-order, children in their current order. Each record
// is the one the list file holds, read back from it, with what the program
// changed put in: Mark and MarkedBelow, and Name and Comment where they were
// set. The root's Name, when it holds a backslash (a full path), is emptied
// in the tree itself before it is written; names below the root are kept
// whatever they hold. One progress step follows each record; when the user
// has asked to cancel, writing stops there. Iterative: depth costs heap, not
// stack.
Result<WriteCode> WriteListData(ListDocument& document, DataOutput& out,
                                const WriteOptions& options);
Result<WriteCode> WriteListData(ListDocument& document, DataOutput& out, ProgressSink* progress);

} // namespace dk

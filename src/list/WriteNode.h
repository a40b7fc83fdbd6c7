#pragma once

#include "list/DataOutput.h"
#include "list/ListDocument.h"
#include "list/OriginalRecords.h"
#include "list/ParallelDeflate.h"
#include "session/ProgressSink.h"

#include <cstddef>
#include <string>

namespace dk {

enum class WriteResult { Done, Cancelled, Failed };

struct WriteOptions {
    ProgressSink* Progress = nullptr;
    // `out` itself, when the chunks of the list file that come out the same
    // may be copied as they are compressed there (the file's chunk record
    // permitting) instead of being compressed again.
    DeflateStream* Copying = nullptr;
    // The list file no longer holds the records: each is written from its
    // fields, the bytes the program does not read cleared.
    bool FromFields = false;
};

struct WriteOutcome {
    WriteResult Result = WriteResult::Done;
    // When it failed for the list file's sake: what was wrong with it.
    OriginalRecords::Failure Failure = OriginalRecords::Failure::None;
    std::string Detail;
    std::size_t CopiedChunks = 0;
};

// The whole list data: the header text padded with zero bytes to 256, then
// every record in pre-order, children in their current order. Each record
// is the one the list file holds, read back from it, with what the program
// changed put in: Mark and MarkedBelow, and Name and Comment where they were
// set. A Name that contains a backslash (in practice the root's full path)
// is emptied in the tree itself before it is written. One progress step
// follows each record; when the user has asked to cancel, writing stops
// there. Iterative: depth costs heap, not stack.
WriteOutcome WriteListData(ListDocument& document, DataOutput& out, const WriteOptions& options);
WriteResult WriteListData(ListDocument& document, DataOutput& out, ProgressSink* progress);

} // namespace dk

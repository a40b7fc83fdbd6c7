#pragma once

#include "list/Result.h"

#include <string>

namespace dk {

// How unpacking or packing a list file ended. One enum, one table of texts
// (ContainerCodeText), so every failure has its own words.
enum class ContainerCode {
    Done,
    ArchiveUnreadable,  // missing, unreadable or not a ZIP archive
    EntryCount,         // no entry, or more than one
    EntryIsFolder,      // the single entry is a folder
    EntryEncrypted,     // the single entry is encrypted
    EntryTooLarge,      // declared size beyond what its compressed bytes can hold
    EntryCorrupt,       // the data does not inflate, or fails its size or CRC check
    EntryUnsupported,   // compressed with a method this build cannot read
    OutOfMemory,        // what unpacking or packing needs does not fit in memory
    Stopped,            // unpacking: the receiver of the data wanted no more
    DataFileUnreadable, // packing: the data file cannot be read
    ListReadOnly,       // packing: the list file may not be written
    ArchiveWriteFailed, // packing: the new archive could not be written or put in place
    ListChanged,        // packing: the list file is not the one that was opened
    Cancelled,          // packing: the user stopped it
    ChunksMisrecorded,  // unpacking: the chunk record does not hold; read it without
    ListNotAFile,       // packing: a folder, device, pipe or socket is where the list goes
};

const char* ContainerCodeText(ContainerCode error);

// A failure in words: the code's text, then ": " and the detail when there
// is one.
std::string ContainerFailureText(const Result<ContainerCode>& failed);

} // namespace dk

#pragma once

#include "list/DataOutput.h"
#include "list/ListFileStamp.h"
#include "list/ListSource.h"
#include "list/ParallelDeflate.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace dk {

// Why a list file could not be unpacked or packed. One enum, one table of
// texts (ContainerErrorText), so every failure has its own words.
enum class ContainerError {
    None,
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
};

const char* ContainerErrorText(ContainerError error);

struct UnpackResult {
    ContainerError Error = ContainerError::None;
    std::string Detail;  // what the system said, when it said something
    ListFileStamp Stamp; // the list file the entry was read from
    // That file, held open, with what the open found of its entry: where a
    // save reads the list's bytes back from.
    std::shared_ptr<const ListSource> Source;
};

// Receives the list data while it is inflated.
class DataSink {
public:
    virtual ~DataSink() = default;
    // The entry passed every check that can be made before reading it and
    // declares `size` bytes; nothing has been inflated yet.
    virtual void Begin(std::uint64_t size) = 0;
    // The next piece of the data, in order; false stops the unpacking.
    virtual bool Take(std::span<const std::uint8_t> bytes) = 0;
};

// Where the entry is inflated while the receiver takes the pieces: on a
// thread of its own, so that on two cores reading the tree costs next to
// nothing on top; or on the caller's, for callers that already keep every
// core busy with lists of their own.
enum class InflateOn { OwnThread, CallingThread };

// A list file is a ZIP archive with exactly one entry, the list data.
// Inflates that entry into `sink` through a buffer of a fixed size:
// nothing is written anywhere, and memory does not grow with the entry.
// The list file is only read: a list on read-only media opens like any
// other, and any number of programs may open one list at once. The
// entry's size and CRC are checked once it is all through, so a failure
// may come after `sink` was given data, which it must then throw away.
// With `checkChunks`, a list that carries a chunk record is inflated a
// chunk at a time, each from its own first byte, and every chunk checked
// against the record, so that a later save may copy it; a record that
// does not hold ends the unpacking with ChunksMisrecorded, and the list
// is to be read again without the check.
UnpackResult UnpackList(const std::string& listPath, DataSink& sink,
                        InflateOn where = InflateOn::OwnThread, bool checkChunks = false);

struct PackOptions {
    // The list file as it was opened: when the file at the list's path is no
    // longer that file, packing stops with ListChanged and writes nothing.
    // Null when the caller means to replace whatever is there.
    const ListFileStamp* Expected = nullptr;
    // Hears of the compression; returning false stops with Cancelled.
    DeflateProgress Progress;
    // How many bytes the data will have, when known: Zip64 records are
    // written only for data that needs them. 0: not known, written with them.
    std::uint64_t DataSize = 0;
    // Record in the entry where each compressed chunk starts, so a later
    // save can copy what did not change. Lists made as another program
    // would make them (tools, fixtures) go without.
    bool RecordChunks = false;
};

struct PackResult {
    ContainerError Error = ContainerError::None;
    std::string Detail;
    ListFileStamp Written; // the new list file, when packing completed
    // The new list file, held open, for a save to read back from next time.
    std::shared_ptr<const ListSource> Source;
};

// Writes the list data to `out`; false when it stopped before the end. A
// writer that knows which chunks are unchanged may copy them
// (DeflateStream::WritePacked).
using DataWriter = std::function<bool(DeflateStream& out)>;

// Makes a new list file at `listPath` holding what `write` writes as its only
// entry, compressed at maximum level as it is written, straight into a file
// without a name in the list's folder, so neither the data nor the
// compressed bytes are ever all in memory. The new archive is completed and
// flushed there and then put in place of the list, so at every moment the
// list file is either the old list or the new one; until that moment the
// list's folder holds no new name at all. A symbolic
// link is followed: the file it points to is replaced and the link stays.
// The new file keeps the old one's owner, group and permissions.
// When `write` returns false, packing ends with Cancelled if the progress
// asked for it, and otherwise with OutOfMemory.
PackResult PackList(const DataWriter& write, const std::string& listPath,
                    const PackOptions& options);
// The same with the data of a file, for tools that build list data on disk.
PackResult PackList(const std::string& dataPath, const std::string& listPath,
                    const PackOptions& options);
ContainerError PackList(const std::string& dataPath, const std::string& listPath,
                        std::string* detail = nullptr);

// The method's most output per byte of input; declared sizes beyond it are
// refused before anything is inflated.
std::uint64_t MaxExpansion(std::int32_t method);

} // namespace dk

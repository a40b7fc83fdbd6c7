#pragma once

#include "list/ContainerCodes.h"
#include "list/ListFileStamp.h"
#include "list/ListSource.h"
#include "list/Result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace dk {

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
// is to be read again without the check. After a complete unpacking,
// `source` (unless null) holds the list file the entry came from, held
// open, with its stamp and what was found of its entry: where a save reads
// the list's bytes back from.
Result<ContainerCode> UnpackList(const std::string& listPath, DataSink& sink,
                                 InflateOn where = InflateOn::OwnThread, bool checkChunks = false,
                                 std::shared_ptr<const ListSource>* source = nullptr);

// The method's most output per byte of input; declared sizes beyond it are
// refused before anything is inflated.
std::uint64_t MaxExpansion(std::int32_t method);

} // namespace dk

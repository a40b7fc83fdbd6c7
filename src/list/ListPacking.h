#pragma once

#include "list/ContainerCodes.h"
#include "list/ListFileStamp.h"
#include "list/ListSource.h"
#include "list/ParallelDeflate.h"
#include "list/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dk {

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
    // Where a completed packing leaves the new list file, held open, for a
    // save to read back from next time; may be null. It stays empty when
    // holding the file found no memory.
    std::shared_ptr<const ListSource>* Written = nullptr;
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
Result<ContainerCode> PackList(const DataWriter& write, const std::string& listPath,
                               const PackOptions& options);
// Whether a list file can be made at `listPath` at all, as PackList checks
// before it writes anything: what is there must be a regular file (or
// nothing), not read-only, in a folder that exists and can be written.
// Long work that ends in PackList asks first, so that it is not wasted.
Result<ContainerCode> CheckListTarget(const std::string& listPath);

// The same with the data of a file, for tools that build list data on disk.
Result<ContainerCode> PackList(const std::string& dataPath, const std::string& listPath,
                               const PackOptions& options = {});

} // namespace dk

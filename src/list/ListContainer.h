#pragma once

#include "list/ListFileStamp.h"
#include "list/ParallelDeflate.h"
#include "list/TemporaryFolder.h"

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
    OutOfMemory,        // the compressed data does not fit in memory
    DataFileUnwritable, // the data file cannot be created or filled (disk full...)
    DataFileUnreadable, // packing: the data file cannot be read
    ListReadOnly,       // packing: the list file may not be written
    ArchiveWriteFailed, // packing: the new archive could not be written or put in place
    ListChanged,        // packing: the list file is not the one that was opened
    Cancelled,          // packing: the user stopped it
};

const char* ContainerErrorText(ContainerError error);

struct UnpackResult {
    ContainerError Error = ContainerError::None;
    std::string DataPath; // empty unless Error is None
    std::string Detail;   // what the system said, when it said something
    ListFileStamp Stamp;  // the list file the entry was read from
};

// The ZIP side of a list file: a list file is an archive with exactly one
// entry, the list data. Unpacking writes that entry to a data file; packing
// makes a new list file from one.
class ListContainer {
public:
    // Extracts the single entry to a data file in this container's own
    // temporary folder (see TemporaryFolder), which goes with the container.
    // The list file is only read, never written, and no file but our own is
    // created or touched: a list on read-only media opens like any other, and
    // any number of programs may open one list at once. On failure no data
    // file is left behind.
    UnpackResult UnpackList(const std::string& listPath);

    // Removes the data file and the temporary folder once the data is read
    // (a mapping of it keeps the bytes).
    void RemoveDataFile() { folder_.Remove(); }

private:
    TemporaryFolder folder_;
};

struct PackOptions {
    // The list file as it was opened: when the file at the list's path is no
    // longer that file, packing stops with ListChanged and writes nothing.
    // Null when the caller means to replace whatever is there.
    const ListFileStamp* Expected = nullptr;
    // Hears of the compression; returning false stops with Cancelled.
    DeflateProgress Progress;
};

struct PackResult {
    ContainerError Error = ContainerError::None;
    std::string Detail;
    ListFileStamp Written; // the new list file, when packing completed
};

// Makes a new list file at `listPath` holding the data file as its only entry,
// compressed at maximum level (Zip64 only when the data needs it). The new
// archive is completed and flushed beside the list and then put in its place,
// so at every moment the list file is either the old list or the new one;
// until that moment the list's folder holds no new name at all. A symbolic
// link is followed: the file it points to is replaced and the link stays.
// The new file keeps the old one's owner, group and permissions.
PackResult PackList(const std::string& dataPath, const std::string& listPath,
                    const PackOptions& options);
ContainerError PackList(const std::string& dataPath, const std::string& listPath,
                        std::string* detail = nullptr);

// The method's most output per byte of input; declared sizes beyond it are
// refused before anything is inflated.
std::uint64_t MaxExpansion(std::int32_t method);

} // namespace dk

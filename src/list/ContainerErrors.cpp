/*
 * Turns ContainerError values into fixed English texts, in the same words ContainerCodeText uses
 * for the matching ContainerCode.
 */
#include "list/ContainerErrors.h"

namespace dk {

const char* ContainerErrorText(ContainerError error) {
    switch (error) {
    case ContainerError::None:
        return "no error";
    case ContainerError::ArchiveUnreadable:
        return "the file is missing, cannot be read or is not a ZIP archive";
    case ContainerError::EntryCount:
        return "the archive does not hold exactly one entry";
    case ContainerError::EntryIsFolder:
        return "the archive's entry is a folder";
    case ContainerError::EntryEncrypted:
        return "the archive's entry is encrypted";
    case ContainerError::EntryTooLarge:
        return "the entry declares more data than its compressed bytes can hold";
    case ContainerError::EntryCorrupt:
        return "the entry's data is damaged";
    case ContainerError::EntryUnsupported:
        return "the entry is compressed with an unsupported method";
    case ContainerError::OutOfMemory:
        return "not enough memory";
    case ContainerError::Stopped:
        return "stopped";
    case ContainerError::DataFileUnreadable:
        return "the data file cannot be read";
    case ContainerError::ListReadOnly:
        return "the list file is read-only";
    case ContainerError::ArchiveWriteFailed:
        return "the list file cannot be written";
    case ContainerError::ListChanged:
        return "the list file was changed by another program since it was opened";
    case ContainerError::Cancelled:
        return "cancelled";
    case ContainerError::ChunksMisrecorded:
        return "the chunk record does not match the data";
    }
    // Returned for any ContainerError value that no case above names.
    return "unknown error";
}

} // namespace dk

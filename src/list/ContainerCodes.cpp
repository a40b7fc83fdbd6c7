/*
 * Turns ContainerCode values into fixed English texts, with one text per enumerator.
 */
#include "list/ContainerCodes.h"

namespace dk {

std::string ContainerFailureText(const Result<ContainerCode>& failed) {
    // With detail: EntryCorrupt with "compressed data ends early" gives "the entry's data is
    // damaged: compressed data ends early". With no detail, the code's text stands alone.
    std::string text = ContainerCodeText(failed.Code);
    if (!failed.Detail.empty())
        text += ": " + failed.Detail;
    return text;
}

const char* ContainerCodeText(ContainerCode error) {
    switch (error) {
    case ContainerCode::Done:
        return "no error";
    case ContainerCode::ArchiveUnreadable:
        return "the file is missing, cannot be read or is not a ZIP archive";
    case ContainerCode::EntryCount:
        return "the archive does not hold exactly one entry";
    case ContainerCode::EntryIsFolder:
        return "the archive's entry is a folder";
    case ContainerCode::EntryEncrypted:
        return "the archive's entry is encrypted";
    case ContainerCode::EntryTooLarge:
        return "the entry declares more data than its compressed bytes can hold";
    case ContainerCode::EntryCorrupt:
        return "the entry's data is damaged";
    case ContainerCode::EntryUnsupported:
        return "the entry is compressed with an unsupported method";
    case ContainerCode::OutOfMemory:
        return "not enough memory";
    case ContainerCode::Stopped:
        return "stopped";
    case ContainerCode::DataFileUnreadable:
        return "the data file cannot be read";
    case ContainerCode::ListReadOnly:
        return "the list file is read-only";
    case ContainerCode::ArchiveWriteFailed:
        return "the list file cannot be written";
    case ContainerCode::ListChanged:
        return "the list file was changed by another program since it was opened";
    case ContainerCode::Cancelled:
        return "cancelled";
    case ContainerCode::ChunksMisrecorded:
        return "the chunk record does not match the data";
    case ContainerCode::ListNotAFile:
        return "what is there is not a list file";
    }
    // Reached only for a value that names no enumerator, such as an integer cast to the enum.
    return "unknown error";
}

} // namespace dk

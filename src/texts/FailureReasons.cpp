/*
 * Maps an errno value to a sentence from the interface's note table, pairing EACCES with EPERM and
 * ENOENT with ENOTDIR, and falls back to std::strerror for any other code.
 */
#include "texts/FailureReasons.h"

#include <cerrno>
#include <cstring>

namespace dk {

std::string SystemErrorText(const LocaleTexts& texts, int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return texts.Note(note::NoPermission);
    case EROFS:
        return texts.Note(note::ReadOnlyFileSystem);
    case ENOSPC:
        return texts.Note(note::DiskFull);
    case EFBIG:
        return texts.Note(note::FileTooLarge);
    case EDQUOT:
        return texts.Note(note::QuotaExceeded);
    case ENOENT:
    case ENOTDIR:
        return texts.Note(note::FolderMissing);
    case ENOMEM:
        return texts.Note(note::NotEnoughMemory);
    default:
        return std::strerror(error);
    }
}

} // namespace dk

#pragma once

#include "list/PosixFiles.h"

#include <string>
#include <sys/stat.h>
#include <utility>

namespace dk {

// Where a save really goes: through a symbolic link to the file it names.
bool ResolveTarget(const std::string& listPath, std::string& target, std::string& detail);

// A list the user protected: not writable for us, or, for root (who may
// write anything), without any write permission at all.
bool ReadOnly(const std::string& target, const struct stat& info);

// The new list file while it is written: a file without a name in the list's
// folder (O_TMPFILE), so a kill at any moment leaves nothing behind there; it
// gets a short name of its own only for the instant before the rename. Where
// the file system cannot make nameless files, it is a short-named file that
// every way out removes.
class NewListFile {
public:
    NewListFile(int folder, std::string folderPath)
        : folder_(folder), folderPath_(std::move(folderPath)) {}
    ~NewListFile();

    bool Create(std::string& detail);

    int get() const { return fd_.get(); }
    // Whether the file has a name of its own until the rename.
    bool Named() const { return !name_.empty(); }
    // The descriptor, for the caller to keep once the file is in place.
    int Release() { return fd_.Release(); }

    // Puts the file in place of `targetName`, atomically.
    bool Commit(const std::string& targetName, std::string& detail);

private:
    // Short whatever the list's name is, so it always fits the file system.
    static std::string RandomName();

    int folder_;
    std::string folderPath_;
    Descriptor fd_;
    std::string name_;
};

// A save changes what the list holds, not who may read or write it: the new
// file gets the owner, group and permissions of `replaced`. With nothing
// replaced (null), it gets what any new file gets under the umask.
void KeepOwnerAndMode(int file, const struct stat* replaced);

} // namespace dk

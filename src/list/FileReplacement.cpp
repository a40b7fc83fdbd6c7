/*
 * Helpers for replacing a list file. ResolveTarget finds the file behind a symbolic link, and
 * ReadOnly decides whether the user protected it. NewListFile creates the replacement in the
 * target's folder, nameless where possible or short-named otherwise, and renames it over the
 * target. KeepOwnerAndMode copies ownership and permissions onto it. A NewListFile is used in the
 * order Create, write through get(), then Commit. Its destructor unlinks any short name that
 * Commit did not use up.
 */
#include "list/FileReplacement.h"

#include "list/ListPaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace dk {

bool ResolveTarget(const std::string& listPath, std::string& target, std::string& detail) {
    struct stat info {};
    // A path that is missing or is not a link is taken as it stands, so a save can create a new
    // list.
    if (::lstat(listPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        target = AbsolutePath(listPath);
        return true;
    }
    char* resolved = ::realpath(listPath.c_str(), nullptr);
    if (!resolved) {
        // errno is saved because building the message may change it, and it is restored for the
        // caller.
        const int error = errno;
        detail = listPath + ": the link's target cannot be found: " + std::strerror(error);
        errno = error;
        return false;
    }
    target = resolved;
    std::free(resolved);
    return true;
}

bool ReadOnly(const std::string& target, const struct stat& info) {
    if (::access(target.c_str(), W_OK) != 0)
        return true;
    // access() succeeds for root whatever the mode bits are, so root is refused only when no write
    // bit is set at all.
    return ::geteuid() == 0 && (info.st_mode & 0222) == 0;
}

NewListFile::~NewListFile() {
    if (!name_.empty())
        ::unlinkat(folder_, name_.c_str(), 0);
}

bool NewListFile::Create(std::string& detail) {
    // Where the file system cannot make an O_TMPFILE file, this call fails and the loop below uses
    // short random names instead.
    fd_.Reset(::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd_.get() >= 0)
        return true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = RandomName();
        fd_.Reset(::openat(folder_, name.c_str(),
                           O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd_.get() >= 0) {
            name_ = name;
            return true;
        }
        // Only a name clash is worth another try. Any other error would fail the same way every
        // time.
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    detail = folderPath_ + ": " + std::strerror(error);
    errno = error;
    return false;
}

bool NewListFile::Commit(const std::string& targetName, std::string& detail) {
    if (name_.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
        for (int attempt = 0; attempt < 100 && name_.empty(); ++attempt) {
            const std::string name = RandomName();
            // Tries the /proc link first and the descriptor with AT_EMPTY_PATH second. A clash
            // with an existing name tries a fresh one.
            if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(fd_.get(), "", folder_, name.c_str(), AT_EMPTY_PATH) == 0)
                name_ = name;
            else if (errno != EEXIST)
                break;
        }
        if (name_.empty()) {
            const int error = errno;
            detail = folderPath_ + ": " + std::strerror(error);
            errno = error;
            return false;
        }
    }
    // The rename replaces the target in one step, so a reader sees either the old list or the new
    // one.
    if (::renameat(folder_, name_.c_str(), folder_, targetName.c_str()) != 0) {
        const int error = errno;
        detail = folderPath_ + targetName + ": " + std::strerror(error);
        errno = error;
        return false;
    }
    // Clearing the name keeps the destructor from unlinking what is now the list.
    name_.clear();
    return true;
}

std::string NewListFile::RandomName() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device device;
    std::string name = ".dk-";
    for (int i = 0; i < 8; ++i)
        name += letters[device() % (sizeof letters - 1)];
    return name;
}

void KeepOwnerAndMode(int file, const struct stat* replaced) {
    if (replaced) {
        // Owner first: changing it may clear the set-id bits the mode restores.
        if (::fchown(file, replaced->st_uid, replaced->st_gid) != 0)
            (void)::fchown(file, static_cast<uid_t>(-1), replaced->st_gid);
        ::fchmod(file, replaced->st_mode & 07777);
    } else {
        // The umask can only be read by setting it, so it is set to 0 and put straight back.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(file, 0666 & ~mask);
    }
}

} // namespace dk

/*
 * Makes and removes a folder of this process's own under the temporary folder, named
 * prefix-PID-START-XXXXXX, and clears such folders that dead runs left. Removal works through
 * descriptors: the folder is opened under its parent with O_NOFOLLOW, each entry is unlinked
 * relative to it, then the folder is removed, so a symbolic link standing in its place is not
 * followed. A stale folder is one whose name parses, that is a real directory owned by the
 * effective user, and whose recorded process is gone, checked by comparing start times so that a
 * reused process id does not keep a dead run's folder.
 */
#include "list/TemporaryFolder.h"

#include "list/ListPaths.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace dk {
namespace {

constexpr const char* Prefix = "dorvik-";

// Removes every entry of an open folder; the entries are files we made, or
// that libzip made for us, never folders.
void EmptyFolder(int folder) {
    // A duplicate, since closedir closes the descriptor handed to fdopendir while `folder` must
    // stay open for unlinkat and for the caller.
    const int listing = ::dup(folder);
    if (listing < 0)
        return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            ::unlinkat(folder, name.c_str(), 0);
    }
    ::closedir(dir);
}

// Empties and removes `name` inside `parent` without following a link
// planted in its place.
void RemoveFolderAt(int parent, const char* name) {
    // O_NOFOLLOW makes the open fail on a symbolic link, and then nothing is emptied or removed.
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    EmptyFolder(folder);
    ::close(folder);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// "dorvik-PID-START-XXXXXX" → pid and start time.
bool ParseFolderName(const std::string& name, long& pid, unsigned long long& start) {
    // A starts-with test: a match only at position 0.
    if (name.rfind(Prefix, 0) != 0)
        return false;
    const char* text = name.c_str() + std::strlen(Prefix);
    char* end = nullptr;
    errno = 0;
    pid = std::strtol(text, &end, 10);
    // Example: "dorvik-1234-5678-Xy9Q2k" gives pid 1234 and start 5678; a start of 0 parses too.
    if (errno || end == text || *end != '-' || pid <= 0)
        return false;
    text = end + 1;
    start = std::strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '-';
}

bool ProcessAlive(long pid, unsigned long long start) {
    if (start != 0)
        return ProcessStartTime(pid) == start;
    // Made where the start time could not be read: the id alone decides.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

unsigned long long ProcessStartTime(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    // The command name is in parentheses and may hold blanks and parentheses
    // itself; the fields after the last ')' are plain. Start time is field 22.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    // The fields after the last ')' begin with field 3; the loop reads fields 3 to 22, so the last
    // one read is the start time, and a shorter line gives 0.
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int number = 3; number <= 22; ++number)
        if (!(fields >> field))
            return 0;
    return std::strtoull(field.c_str(), nullptr, 10);
}

std::string TemporaryFolderPrefix(long pid, unsigned long long startTime) {
    return Prefix + std::to_string(pid) + "-" + std::to_string(startTime) + "-";
}

TemporaryFolder::~TemporaryFolder() {
    Remove();
}

Result<TemporaryCode> TemporaryFolder::Make() {
    // Already made: the same folder serves every later call.
    if (!path_.empty())
        return {};
    const std::string parent = TempFolder();
    const long pid = static_cast<long>(::getpid());
    // A start time of 0 still makes a folder; stale removal then judges it by its id alone.
    // mkdtemp replaces the XXXXXX in place.
    std::string pattern = parent + TemporaryFolderPrefix(pid, ProcessStartTime(pid)) + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return Result<TemporaryCode>::Failed(TemporaryCode::FolderUnwritable,
                                             "the temporary folder " + parent +
                                                 " cannot be written: " + std::strerror(errno));
    path_ = pattern + PathSeparator;
    return {};
}

Result<TemporaryCode> TemporaryFolder::CreateFile(const std::string& name, std::string& path,
                                                  int& descriptor) {
    descriptor = -1;
    Result<TemporaryCode> made = Make();
    if (!made.Done())
        return made;
    path = path_ + name;
    // O_EXCL fails when the name is already there; 0600 keeps the file to its owner.
    descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return Result<TemporaryCode>::Failed(TemporaryCode::FileNotMade,
                                             path + ": " + std::strerror(errno));
    return {};
}

void TemporaryFolder::Remove() {
    if (path_.empty())
        return;
    // Without the trailing separator: the parent is everything up to and including the last
    // separator, or "." when there is none.
    const std::string folder = path_.substr(0, path_.size() - 1);
    const auto slash = folder.rfind(PathSeparator);
    const std::string parentPath = slash == std::string::npos ? "." : folder.substr(0, slash + 1);
    const int parent = ::open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
        // When there is no separator, npos + 1 wraps to 0 and the whole name is used.
        RemoveFolderAt(parent, folder.c_str() + slash + 1);
        ::close(parent);
    }
    // Cleared even when removal failed, so the next Make makes a new folder.
    path_.clear();
}

void RemoveStaleTemporaryFolders() {
    const std::string parentPath = TempFolder();
    const int parent = ::open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;
    const int listing = ::dup(parent);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        ::close(parent);
        return;
    }
    const uid_t me = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        long pid = 0;
        unsigned long long start = 0;
        if (!ParseFolderName(entry->d_name, pid, start))
            continue;
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW describes a link itself, so a link named like our folders is
        // skipped.
        if (::fstatat(parent, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(info.st_mode) || info.st_uid != me)
            continue;
        if (!ProcessAlive(pid, start))
            RemoveFolderAt(parent, entry->d_name);
    }
    ::closedir(dir);
    ::close(parent);
}

} // namespace dk

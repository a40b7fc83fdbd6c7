/*
 * Keeps the table of scanned folders, shared by the scan threads under one mutex, and hands out
 * descriptors that open each folder by name from an open ancestor. Add records a subfolder as
 * waiting on its parent. Open finds a descriptor to start from, opens down step by step with the
 * mutex released around each system call, and calls Done so the parent stops waiting. Keep offers
 * the folder's own descriptor to the budget. Held descriptors sit in busy_ by depth while
 * subfolders wait, then in idle_ by age, and EvictOne closes unpinned ones.
 */
#include "catalogue/FolderDescriptors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace dk {
namespace {

// No folder: marks an Open that starts from a descriptor it owns alone, not one held by a node.
constexpr std::uint32_t Nobody = UINT32_MAX;
// What OpenStep says when the name now holds another folder, or a link.
constexpr int Replaced = -1;
// Negative, so they can never equal an errno value; ReasonOf turns either kind into text.
constexpr int ReplacedByLink = -2;

std::string ReasonOf(int error) {
    switch (error) {
    case Replaced:
        return "replaced by another folder while the scan ran";
    case ReplacedByLink:
        return "replaced by a symbolic link while the scan ran";
    default:
        return std::strerror(error);
    }
}

// Opens `name` in the folder `at`, only if it is still the folder listed.
int OpenStep(int at, const std::string& name, FolderIdentity identity, int& error) {
    // O_NOFOLLOW refuses a link in place of the name and O_DIRECTORY anything but a folder. The
    // identity check below catches a different folder that took the name, which a check before
    // opening could miss if the swap came in between.
    const int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0) {
        error = errno;
        // O_NOFOLLOW or O_DIRECTORY met a link where a folder was listed.
        if ((error == ELOOP || error == ENOTDIR) &&
            ::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            error = ReplacedByLink;
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    if (static_cast<std::uint64_t>(info.st_dev) != identity.Device ||
        static_cast<std::uint64_t>(info.st_ino) != identity.Inode) {
        error = Replaced;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Node 0 is the root, at depth 0. Its descriptor is never put in busy_ or idle_, so it is never
// evicted, and the climb in Open always ends at a held descriptor.
FolderDescriptors::FolderDescriptors(int root, std::size_t kept) : kept_(kept) {
    nodes_.emplace_back();
    nodes_[Root].fd = root;
}

// Closes every descriptor still held, the root's included.
FolderDescriptors::~FolderDescriptors() {
    for (const Node& node : nodes_)
        if (node.fd >= 0)
            ::close(node.fd);
}

std::uint32_t FolderDescriptors::Add(std::uint32_t parent, std::string name,
                                     FolderIdentity identity) {
    // The mutex is needed because other threads read nodes_ and this push may reallocate it; for
    // the same reason Open copies a node's name and identity before it releases the lock.
    std::lock_guard<std::mutex> lock(mutex_);
    Node node;
    node.parent = parent;
    node.depth = nodes_[parent].depth + 1;
    node.identity = identity;
    node.name = std::move(name);
    nodes_.push_back(std::move(node));
    // Hold refuses a folder with no subfolders waiting, so this count is what lets the parent keep
    // its descriptor until each subfolder is opened.
    ++nodes_[parent].waiting;
    return static_cast<std::uint32_t>(nodes_.size() - 1);
}

int FolderDescriptors::Open(std::uint32_t folder, std::string& reason) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (folder == Root) {
        // The root's own descriptor is never handed out; the caller gets a duplicate to close
        // itself, and Done is not called for the root.
        const int fd = ::fcntl(nodes_[Root].fd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            reason = std::strerror(errno);
        return fd;
    }
    // The folder and the ancestors to open again before it, deepest first,
    // below the descriptor `at` (held by `pinned`, or by nobody but us).
    std::vector<std::uint32_t> chain{folder};
    std::uint32_t pinned = Nobody;
    const std::uint32_t parent = nodes_[folder].parent;
    // There are three ways to a starting descriptor. The first is the parent's held one. The
    // second is a descriptor of the parent from a held child's "..": ClimbTo either makes the
    // parent hold it, returning -1 so the parent test below succeeds, or returns it for this call
    // alone. Failing both, Open starts from the nearest held ancestor and opens each folder in
    // between again by name.
    int at = nodes_[parent].fd >= 0 ? -1 : ClimbTo(parent, lock);
    if (nodes_[parent].fd >= 0) {
        pinned = parent;
    } else if (at < 0) {
        while (nodes_[nodes_[chain.back()].parent].fd < 0)
            chain.push_back(nodes_[chain.back()].parent);
        pinned = nodes_[chain.back()].parent;
    }
    if (pinned != Nobody) {
        // A pin keeps EvictOne from closing the starting descriptor while the lock is released for
        // the open.
        ++nodes_[pinned].pins;
        at = nodes_[pinned].fd;
    }
    int fd = -1;
    for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
        const std::string name = nodes_[*step].name;
        const FolderIdentity identity = nodes_[*step].identity;
        lock.unlock();
        int error = 0;
        fd = OpenStep(at, name, identity, error);
        if (fd < 0 && (error == EMFILE || error == ENFILE)) {
            // Others than the scan hold descriptors too: give back all we
            // can spare and try once more.
            lock.lock();
            // Closes every unpinned held descriptor, idle ones first.
            while (EvictOne()) {
            }
            lock.unlock();
            fd = OpenStep(at, name, identity, error);
        }
        lock.lock();
        // The step's starting descriptor is done with: if a node holds it, it is unpinned, else it
        // was this call's alone and is closed.
        if (pinned != Nobody)
            --nodes_[pinned].pins;
        else
            ::close(at);
        pinned = Nobody;
        if (fd < 0) {
            reason = ReasonOf(error);
            break;
        }
        if (*step == folder)
            break;
        // An ancestor opened on the way is offered to the budget, since its other waiting
        // subfolders will need it. If held, it is pinned for the next step; if not, it is closed
        // after that step.
        if (Hold(*step, fd)) {
            ++nodes_[*step].pins;
            pinned = *step;
        }
        at = fd;
    }
    // This runs on failure too, so a folder that cannot be opened stops counting as waiting, and
    // its parent can still become idle.
    Done(folder);
    return fd;
}

void FolderDescriptors::Keep(std::uint32_t folder, int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Node 0 keeps owning the root descriptor, so the duplicate Open gave for the root is just
    // closed. A folder with no subfolders waiting, or no room in the budget, is closed too.
    if (folder == Root || !Hold(folder, fd))
        ::close(fd);
}

std::string FolderDescriptors::Path(std::uint32_t folder, const std::string& rootPath) const {
    std::vector<const std::string*> names;
    std::lock_guard<std::mutex> lock(mutex_);
    // The pointers into nodes_ stay valid because the lock is held until the return, so no Add can
    // reallocate. A '/' is added only where the path does not already end in one: rootPath "/"
    // with folder a/b gives "/a/b".
    for (std::uint32_t at = folder; at != Root; at = nodes_[at].parent)
        names.push_back(&nodes_[at].name);
    std::string path = rootPath;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (path.empty() || path.back() != '/')
            path += '/';
        path += **name;
    }
    return path;
}

// A descriptor of `folder` from a held child's "..": the folder itself when
// it holds it now, else ours alone; -1 when no held child leads there.
int FolderDescriptors::ClimbTo(std::uint32_t folder, std::unique_lock<std::mutex>& lock) {
    const auto childIn = [&](const auto& held) {
        for (const auto& [order, below] : held)
            if (nodes_[below].parent == folder)
                return below;
        return Nobody;
    };
    // Idle children are searched first. Any held child of `folder` will do, since its ".." leads
    // to that folder, and OpenStep checks the folder's identity.
    std::uint32_t child = childIn(idle_);
    if (child == Nobody)
        child = childIn(busy_);
    if (child == Nobody)
        return -1;
    // The pin keeps the child's descriptor from being evicted while the lock is released.
    ++nodes_[child].pins;
    const int from = nodes_[child].fd;
    const FolderIdentity identity = nodes_[folder].identity;
    lock.unlock();
    int error = 0;
    const int fd = OpenStep(from, "..", identity, error);
    lock.lock();
    --nodes_[child].pins;
    // When the folder takes the new descriptor as its own, -1 tells Open to use nodes_[folder].fd.
    // Otherwise the caller owns the returned descriptor; a failed climb returns -1 with the folder
    // still holding none.
    if (fd >= 0 && Hold(folder, fd))
        return -1;
    return fd;
}

bool FolderDescriptors::Hold(std::uint32_t folder, int fd) {
    Node& node = nodes_[folder];
    // There is nothing to gain when the folder already holds a descriptor or has no subfolder left
    // to open from it.
    if (node.fd >= 0 || node.waiting == 0)
        return false;
    // With the budget full, room is made by evicting one unpinned descriptor; if every held one is
    // pinned, the new one is not kept.
    if (busy_.size() + idle_.size() >= kept_ && !EvictOne())
        return false;
    try {
        // If the set cannot grow, the caller keeps ownership of `fd` and closes it.
        busy_.emplace(node.depth, folder);
    } catch (const std::bad_alloc&) {
        return false;
    }
    node.fd = fd;
    return true;
}

void FolderDescriptors::Done(std::uint32_t folder) {
    const std::uint32_t parent = nodes_[folder].parent;
    Node& node = nodes_[parent];
    if (node.waiting > 0)
        --node.waiting;
    // Nothing moves while a subfolder still waits, for the root, or when no descriptor is held.
    // Otherwise the descriptor leaves busy_ and joins idle_, stamped with a rising counter, so the
    // longest-idle one sorts first.
    if (node.waiting > 0 || parent == Root || node.fd < 0)
        return;
    busy_.erase({node.depth, parent});
    try {
        node.idleSince = ++idleCount_;
        idle_.emplace(node.idleSince, parent);
    } catch (const std::bad_alloc&) {
        ::close(node.fd);
        node.fd = -1;
    }
}

void FolderDescriptors::Close(std::uint32_t folder) {
    Node& node = nodes_[folder];
    ::close(node.fd);
    node.fd = -1;
    // The folder is in at most one of the sets; erasing from the other does nothing.
    busy_.erase({node.depth, folder});
    idle_.erase({node.idleSince, folder});
}

bool FolderDescriptors::EvictOne() {
    // idle_ sorts by the time of going idle and busy_ by depth, so this closes the longest-idle
    // unpinned descriptor, else the shallowest unpinned busy one.
    for (const auto& [since, folder] : idle_)
        if (nodes_[folder].pins == 0) {
            Close(folder);
            return true;
        }
    for (const auto& [depth, folder] : busy_)
        if (nodes_[folder].pins == 0) {
            Close(folder);
            return true;
        }
    return false;
}

} // namespace dk

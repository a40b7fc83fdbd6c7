#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dk {

// What a folder was when its parent was read: a name found later at its
// place must still be this folder to be entered.
struct FolderIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
};

// Opens the folders of a tree being scanned, each by its name relative to
// its parent's open descriptor, never through a symbolic link, and checks
// that what opens is the folder the parent listed. No path is ever resolved,
// so a folder swapped for a link (or for another folder) while the scan
// runs is never entered, and no depth is too deep.
//
// A descriptor per level would run out on a deep tree, so at most `kept`
// descriptors are held between the reads of the folders, besides the
// root's. A folder's descriptor is held after it was read while subfolders
// of it wait to be opened ("busy"), and after that while there is room
// ("idle"): climbing back out of a deep tree, the parent of the next folder
// is then reached from a child's descriptor through "..", one step. When
// the budget is full, the idle descriptor that has been idle longest goes
// first (climbing back has passed it: the ones it still needs became idle
// last); then the shallowest busy one, as the scan works deep first and
// needs it last. A parent whose descriptor went, and
// that no held child leads back to, is reached from the nearest ancestor
// that has one, name by name. Every step, "..", or down by name, is checked
// against the identity the folder was listed with.
class FolderDescriptors {
public:
    static constexpr std::uint32_t Root = 0;

    // `root` is the open root folder, now owned here.
    FolderDescriptors(int root, std::size_t kept);
    ~FolderDescriptors();
    FolderDescriptors(const FolderDescriptors&) = delete;
    FolderDescriptors& operator=(const FolderDescriptors&) = delete;

    // A subfolder found in `parent`, by its name on disk; its number is the
    // count of folders added before it, the root being 0.
    std::uint32_t Add(std::uint32_t parent, std::string name, FolderIdentity identity);

    // A new descriptor of the folder for the caller, or -1 with `reason`
    // saying why it cannot be opened. Each folder but the root is opened
    // once: its parent then stops holding a descriptor for it.
    int Open(std::uint32_t folder, std::string& reason);

    // Hands back the folder's descriptor from Open once the folder was read
    // and its subfolders added: it is held for opening them while the
    // budget allows, else closed.
    void Keep(std::uint32_t folder, int fd);

    // The folder's path below `rootPath`, for messages.
    std::string Path(std::uint32_t folder, const std::string& rootPath) const;

private:
    struct Node {
        std::uint32_t parent = 0;
        std::uint32_t depth = 0;
        std::uint32_t waiting = 0; // subfolders not yet opened
        std::uint32_t pins = 0;    // Opens working from its descriptor just now
        int fd = -1;
        std::uint64_t idleSince = 0; // when it joined idle_
        FolderIdentity identity;
        std::string name;
    };
    using Held = std::set<std::pair<std::uint32_t, std::uint32_t>>; // depth, folder

    int ClimbTo(std::uint32_t folder, std::unique_lock<std::mutex>& lock);
    bool Hold(std::uint32_t folder, int fd);
    void Done(std::uint32_t folder);
    void Close(std::uint32_t folder);
    bool EvictOne();

    const std::size_t kept_;
    mutable std::mutex mutex_;
    std::vector<Node> nodes_;
    Held busy_;
    std::set<std::pair<std::uint64_t, std::uint32_t>> idle_; // idleSince, folder
    std::uint64_t idleCount_ = 0;
};

} // namespace dk

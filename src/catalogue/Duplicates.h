#pragma once

#include "list/ListNode.h"
#include "search/NameMask.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace dk {

// Files kept more than once, within a list and across lists: the same Name,
// letter case disregarded as a name mask disregards it, and the same byte
// count. The search runs in two passes over the lists so that only the
// files that turn out to have a twin ever have their path spelled out:
//   1. CollectFileKeys on each list, the keys handed to DuplicateKeys::Add;
//   2. CollectCopies on each list DuplicateKeys says holds a repeat;
// then GroupCopies over every copy collected.

// A file by its size and a hash of its folded Name. Different names may share
// a hash; the second pass compares the names themselves.
struct FileKey {
    std::uint64_t Size = 0;
    std::uint64_t NameHash = 0;
    bool operator==(const FileKey&) const = default;
};

// The keys of the files below `root` (folders are not compared) of at least
// `minSize` bytes; a Size that is no whole byte count leaves its file out.
void CollectFileKeys(const ListNode& root, const ByteTable& upper, std::uint64_t minSize,
                     std::vector<FileKey>& keys);

// Which keys were seen more than once, over every list added. One entry per
// distinct key, not per file.
class DuplicateKeys {
public:
    // `list` numbers the list; each list is added once.
    void Add(std::size_t list, const std::vector<FileKey>& keys);
    bool Repeated(const FileKey& key) const;
    // Whether the list holds a file whose key is repeated somewhere.
    bool ListHasRepeats(std::size_t list) const;

private:
    struct Hash {
        std::size_t operator()(const FileKey& key) const {
            return static_cast<std::size_t>(key.NameHash ^ (key.Size * 0x9E3779B97F4A7C15ull));
        }
    };
    struct Seen {
        std::uint32_t Count = 0;
        std::uint32_t FirstList = 0;
    };
    std::unordered_map<FileKey, Seen, Hash> seen_;
    std::vector<bool> listHasRepeats_;
};

// One copy of a file that may have twins.
struct DuplicateCopy {
    std::uint64_t Size = 0;
    std::string FoldedName; // list bytes
    std::size_t List = 0;
    std::string Path; // below the root, Names joined with "\", list bytes
};

// The files below `root` of at least `minSize` bytes whose keys `keys` saw
// more than once, appended to `copies` as copies of list `list`.
void CollectCopies(const ListNode& root, std::size_t list, const ByteTable& upper,
                   std::uint64_t minSize, const DuplicateKeys& keys,
                   std::vector<DuplicateCopy>& copies);

struct DuplicateGroup {
    std::uint64_t Size = 0;
    std::vector<DuplicateCopy> Copies;
};

// The copies sharing size and folded name, two or more to a group. Groups
// come largest first by size times copies, then by size, then by folded name
// in byte order; copies within a group by list number, then by path in byte
// order.
std::vector<DuplicateGroup> GroupCopies(std::vector<DuplicateCopy> copies);

} // namespace dk

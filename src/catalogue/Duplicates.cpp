/*
 * Finds files stored more than once, in two passes. A pass without paths turns each file of at
 * least a minimum size into its size and a hash of its case-folded Name. DuplicateKeys counts
 * those keys over all lists and marks the lists that hold a repeated key. A second walk, over only
 * those lists, spells out the path and folded name of each file whose key repeats. GroupCopies
 * sorts the copies, keeps the runs that share size and folded name exactly, and orders the groups.
 */
#include "catalogue/Duplicates.h"

#include "list/ExtendedSize.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace dk {
namespace {

// Folders give nothing; for a file the result is whatever ExtendedToCount makes of the Size bytes,
// so a Size with no whole byte count also gives nothing and both passes skip the file.
std::optional<std::uint64_t> FileSize(const NodeRecord& record) {
    if (record.IsFolder())
        return std::nullopt;
    return ExtendedToCount(record.SizeBytes().data());
}

// Each byte goes through `upper` before it is mixed in, so names that differ only in letter case,
// as the table folds it, hash equal; CollectCopies folds with the same table, so both passes
// agree.
std::uint64_t FoldedHash(std::string_view name, const ByteTable& upper) {
    // FNV-1a: enough spread for a hash map; equal hashes are checked by name.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : name) {
        hash ^= upper[static_cast<unsigned char>(c)];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Visits every entry below `root` in pre-order, with the path of the entry
// (Names joined with "\") kept in one buffer that is cut back, not rebuilt.
template <typename Visit> void WalkBelow(const ListNode& root, bool wantPaths, Visit visit) {
    struct Frame {
        const ListNode* folder;
        std::size_t next;
        std::size_t pathLength;
    };
    // The root frame has path length 0, so its children get no leading separator. Example: root >
    // "A" > "b.txt" visits "A" and pushes a frame with length 1, then cuts the buffer back to "A"
    // and appends "\b.txt". With `wantPaths` false the buffer stays empty.
    std::vector<Frame> frames{{&root, 0, 0}};
    std::string path;
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next == frame.folder->Children.size()) {
            frames.pop_back();
            continue;
        }
        const ListNode* entry = frame.folder->Children[frame.next++];
        const std::size_t pathLength = frame.pathLength;
        if (wantPaths) {
            path.resize(pathLength);
            if (pathLength != 0)
                path += '\\';
            path += entry->Record->Name();
        }
        visit(*entry, path);
        // `frame` is not used past this point: the push may move it.
        if (!entry->Children.empty())
            frames.push_back({entry, 0, path.size()});
    }
}

} // namespace

void CollectFileKeys(const ListNode& root, const ByteTable& upper, std::uint64_t minSize,
                     std::vector<FileKey>& keys) {
    WalkBelow(root, false, [&](const ListNode& entry, const std::string&) {
        const std::optional<std::uint64_t> size = FileSize(*entry.Record);
        if (size && *size >= minSize)
            keys.push_back({*size, FoldedHash(entry.Record->Name(), upper)});
    });
}

void DuplicateKeys::Add(std::size_t list, const std::vector<FileKey>& keys) {
    // Grown so that any list number can be indexed, even one skipped; a list never added reads as
    // false.
    if (listHasRepeats_.size() <= list)
        listHasRepeats_.resize(list + 1, false);
    for (const FileKey& key : keys) {
        Seen& seen = seen_[key];
        // The first sighting only records its list. Any later one, in the same list or another,
        // marks both the current list and the first sighting's list, so every list holding a copy
        // ends up marked. With a key in lists 0, 1 and 2, adding list 1 marks 1 and 0, and adding
        // list 2 marks 2 and 0.
        if (seen.Count++ == 0) {
            seen.FirstList = static_cast<std::uint32_t>(list);
        } else {
            listHasRepeats_[list] = true;
            listHasRepeats_[seen.FirstList] = true;
        }
    }
}

bool DuplicateKeys::Repeated(const FileKey& key) const {
    const auto found = seen_.find(key);
    // A key never added counts as not repeated.
    return found != seen_.end() && found->second.Count > 1;
}

bool DuplicateKeys::ListHasRepeats(std::size_t list) const {
    return list < listHasRepeats_.size() && listHasRepeats_[list];
}

void CollectCopies(const ListNode& root, std::size_t list, const ByteTable& upper,
                   std::uint64_t minSize, const DuplicateKeys& keys,
                   std::vector<DuplicateCopy>& copies) {
    WalkBelow(root, true, [&](const ListNode& entry, const std::string& path) {
        const std::optional<std::uint64_t> size = FileSize(*entry.Record);
        if (!size || *size < minSize)
            return;
        const std::string_view name = entry.Record->Name();
        if (!keys.Repeated({*size, FoldedHash(name, upper)}))
            return;
        std::string folded(name);
        for (char& c : folded)
            c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
        copies.push_back({*size, std::move(folded), list, path});
    });
}

std::vector<DuplicateGroup> GroupCopies(std::vector<DuplicateCopy> copies) {
    const auto byName = [](const DuplicateCopy& a, const DuplicateCopy& b) {
        return std::tie(a.Size, a.FoldedName, a.List, a.Path) <
               std::tie(b.Size, b.FoldedName, b.List, b.Path);
    };
    // Sorting on all four fields brings equal size and folded name together and fixes the order of
    // copies inside a group: list first, then path.
    std::sort(copies.begin(), copies.end(), byName);
    std::vector<DuplicateGroup> groups;
    for (std::size_t first = 0; first < copies.size();) {
        std::size_t end = first + 1;
        while (end < copies.size() && copies[end].Size == copies[first].Size &&
               copies[end].FoldedName == copies[first].FoldedName)
            ++end;
        // A run of one is a copy whose key repeated only because a different name shared its hash;
        // it is dropped.
        if (end - first > 1) {
            DuplicateGroup group;
            group.Size = copies[first].Size;
            group.Copies.assign(std::make_move_iterator(copies.begin() + first),
                                std::make_move_iterator(copies.begin() + end));
            groups.push_back(std::move(group));
        }
        first = end;
    }
    // Size times copies can pass 2^64; compared in 128 bits.
    const auto weight = [](const DuplicateGroup& group) {
        return static_cast<unsigned __int128>(group.Size) * group.Copies.size();
    };
    // Stable, so groups of equal weight and size keep the folded-name order from the sort above.
    // Example: 2 copies of 200 bytes (400) come before 3 of 100 (300); 2 of 300 and 3 of 200 both
    // weigh 600, and the 300-byte group comes first.
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const DuplicateGroup& a, const DuplicateGroup& b) {
                         if (weight(a) != weight(b))
                             return weight(a) > weight(b);
                         return a.Size > b.Size;
                     });
    return groups;
}

} // namespace dk

#include "DupesFuzz.h"
#include "FuzzWorkspace.h"
#include "InputParts.h"

#include "catalogue/Duplicates.h"
#include "list/ExtendedSize.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace dk::fuzz {
namespace {

auto Key(const DuplicateCopy& copy) {
    return std::tie(copy.Size, copy.FoldedName, copy.List, copy.Path);
}

bool Before(const DuplicateCopy& a, const DuplicateCopy& b) {
    return Key(a) < Key(b);
}

// The files the search compares, worked out here another way: every node
// below the root reached through child lists, its path spelled down from the
// root along its parent links. As everywhere paths are joined, a separator
// follows only a path that is not empty, so unnamed entries at the top leave
// no trace in it.
void ComparedFiles(const ListNode& root, std::size_t list, const ByteTable& upper,
                   std::uint64_t minSize, std::vector<DuplicateCopy>& files) {
    std::vector<const ListNode*> pending(root.Children.rbegin(), root.Children.rend());
    std::vector<const ListNode*> line;
    while (!pending.empty()) {
        const ListNode* node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->Children.rbegin(), node->Children.rend());
        const auto size = ExtendedToCount(node->Record->SizeBytes().data());
        if (node->Record->IsFolder() || !size || *size < minSize)
            continue;
        line.clear();
        for (const ListNode* step = node; step != &root; step = step->Parent)
            line.push_back(step);
        std::string path;
        for (auto step = line.rbegin(); step != line.rend(); ++step)
            path += (path.empty() ? "" : "\\") + std::string((*step)->Record->Name());
        std::string folded(node->Record->Name());
        for (char& c : folded)
            c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
        files.push_back({*size, std::move(folded), list, std::move(path)});
    }
}

// The search as dklist runs it: keys of every list, then copies of the lists
// that hold a repeat, then the groups.
std::vector<DuplicateGroup> SearchDuplicates(const std::vector<const ListNode*>& roots,
                                             const ByteTable& upper, std::uint64_t minSize) {
    DuplicateKeys repeats;
    for (std::size_t list = 0; list < roots.size(); ++list) {
        std::vector<FileKey> keys;
        CollectFileKeys(*roots[list], upper, minSize, keys);
        repeats.Add(list, keys);
    }
    std::vector<DuplicateCopy> copies;
    for (std::size_t list = 0; list < roots.size(); ++list)
        if (repeats.ListHasRepeats(list))
            CollectCopies(*roots[list], list, upper, minSize, repeats, copies);
    return GroupCopies(std::move(copies));
}

// Size times copies, which can pass 2^64.
unsigned __int128 Weight(const DuplicateGroup& group) {
    return static_cast<unsigned __int128>(group.Size) * group.Copies.size();
}

// Groups hold exactly the compared files that share size and folded name
// with another, each group one such pair of size and name, largest weight
// first, then largest size, then name; copies by list, then path.
std::string CheckGroups(const std::vector<DuplicateGroup>& groups,
                        std::vector<DuplicateCopy> files) {
    std::map<std::pair<std::uint64_t, std::string>, std::size_t> sharing;
    for (const DuplicateCopy& file : files)
        ++sharing[{file.Size, file.FoldedName}];
    std::erase_if(files, [&](const DuplicateCopy& file) {
        return sharing[{file.Size, file.FoldedName}] < 2;
    });
    std::erase_if(sharing, [](const auto& key) { return key.second < 2; });
    if (groups.size() != sharing.size())
        return std::to_string(groups.size()) + " groups for " + std::to_string(sharing.size()) +
               " sizes and names that files share";

    std::vector<DuplicateCopy> grouped;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const DuplicateGroup& group = groups[g];
        const std::string where = "group " + std::to_string(g) + " ";
        if (group.Copies.size() < 2)
            return where + "holds a single copy";
        for (std::size_t c = 0; c < group.Copies.size(); ++c) {
            const DuplicateCopy& copy = group.Copies[c];
            if (copy.Size != group.Size || copy.FoldedName != group.Copies[0].FoldedName)
                return where + "holds " + copy.Path + " of another size or name";
            if (c > 0 && Before(copy, group.Copies[c - 1]))
                return where + "is out of order at " + copy.Path;
        }
        if (g > 0) {
            const DuplicateGroup& last = groups[g - 1];
            const bool ordered = Weight(last) != Weight(group) ? Weight(last) > Weight(group)
                                 : last.Size != group.Size
                                     ? last.Size > group.Size
                                     : last.Copies[0].FoldedName < group.Copies[0].FoldedName;
            if (!ordered)
                return where + "comes after a group it should precede";
        }
        grouped.insert(grouped.end(), group.Copies.begin(), group.Copies.end());
    }
    std::sort(grouped.begin(), grouped.end(), Before);
    std::sort(files.begin(), files.end(), Before);
    if (grouped.size() != files.size())
        return std::to_string(grouped.size()) + " copies grouped for " +
               std::to_string(files.size()) + " files that share size and name";
    for (std::size_t i = 0; i < files.size(); ++i)
        if (Key(grouped[i]) != Key(files[i]))
            return "list " + std::to_string(files[i].List) + " file " + files[i].Path +
                   " is grouped as list " + std::to_string(grouped[i].List) + " " + grouped[i].Path;
    return {};
}

// Beside itself, a list's compared files each find their twin: every group
// holds the same paths from list 0 as from list 1, and the groups hold all
// `compared` files of the two.
std::string CheckTwins(const std::vector<DuplicateGroup>& groups, std::size_t compared) {
    std::size_t copies = 0;
    for (const DuplicateGroup& group : groups) {
        const std::size_t half = group.Copies.size() / 2;
        copies += group.Copies.size();
        for (std::size_t c = 0; c < group.Copies.size(); ++c)
            if (group.Copies[c].List != (c < half ? 0u : 1u) ||
                (c < half && group.Copies[c].Path != group.Copies[c + half].Path))
                return "the group of " + group.Copies[0].Path + " has a file without its twin";
    }
    return copies == compared ? std::string()
                              : std::to_string(copies) + " copies for " + std::to_string(compared) +
                                    " files beside themselves";
}

std::string Check(const std::vector<const ListNode*>& roots, const ByteTable& upper,
                  std::uint64_t minSize, bool twins) {
    std::vector<DuplicateCopy> files;
    for (std::size_t list = 0; list < roots.size(); ++list)
        ComparedFiles(*roots[list], list, upper, minSize, files);
    const std::vector<DuplicateGroup> groups = SearchDuplicates(roots, upper, minSize);
    std::string finding = CheckGroups(groups, files);
    if (finding.empty() && twins)
        finding = CheckTwins(groups, files.size());
    return finding;
}

FuzzOutcome Run(const std::uint8_t* data, std::size_t size) {
    const InputParts parts = SplitInput(data, size);
    OpenList first, again, second;
    const auto opened = OpenListData(first, parts.First, "first.dk");
    if (!opened)
        return {false, "cannot pack the first list"};
    if (!opened->Done())
        return {};
    const auto reopened = OpenListData(again, parts.First, "again.dk");
    if (!reopened || !reopened->Done())
        return {true, "the first list does not open a second time"};
    const ByteTable& upper = first.Codec().UpperTable();

    std::vector<const ListNode*> roots{first.Root()};
    if (parts.Second) {
        const auto secondOpened = OpenListData(second, *parts.Second, "second.dk");
        if (!secondOpened)
            return {true, "cannot pack the second list"};
        if (secondOpened->Done())
            roots.push_back(second.Root());
    }
    FuzzOutcome outcome{true, Check(roots, upper, 0, false)};
    // Empty files left out, as --min-size 1 leaves them.
    if (outcome.Finding.empty())
        outcome.Finding = Check({first.Root(), again.Root()}, upper, 1, true);
    return outcome;
}

} // namespace

FuzzOutcome FuzzListDupes(const std::uint8_t* data, std::size_t size) {
    FuzzOutcome outcome = Run(data, size);
    Space().Clear();
    return outcome;
}

} // namespace dk::fuzz

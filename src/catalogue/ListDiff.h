#pragma once

#include "list/ListNode.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace dk {

enum class DiffKind { Added, Removed, Changed };

// What differs in a changed entry (bits).
namespace change {
constexpr unsigned Size = 1;     // a file's Size (a folder's is the sum of what is below it)
constexpr unsigned Modified = 2; // the Modified text
constexpr unsigned Kind = 4;     // folder on one side, file on the other
} // namespace change

struct Difference {
    DiffKind Kind;
    std::string_view Path; // below the root, Names joined with "/", list bytes
    unsigned Changes = 0;  // for Changed
};

// Compares two lists of the same tree entry by entry, matching the entries of
// each folder by Name (byte for byte; the n-th of equal names with the n-th).
// Differences come in pre-order, the entries of a folder in byte order of
// their names; everything below an added or removed entry is added or removed
// with it. Marks, comments and the root's own record are not compared.
// Returns the number of differences.
std::uint64_t DiffTrees(const ListNode& oldRoot, const ListNode& newRoot,
                        const std::function<void(const Difference&)>& emit);

// Whether the Paths DiffTrees would give take `limit` bytes at most in all.
// Most pairs of lists are settled by the paths of all their entries; only
// where those pass the limit are the differences walked, and that walk stops
// as soon as their paths do.
bool DiffPathsFit(const ListNode& oldRoot, const ListNode& newRoot, std::uint64_t limit);

} // namespace dk

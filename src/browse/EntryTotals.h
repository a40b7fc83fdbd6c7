#pragma once

#include "browse/ShownList.h"
#include "list/ListNode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dk {

// How many entries, and how many bytes their Size fields say they hold. A
// size that is no whole byte count adds nothing.
struct EntryTotals {
    std::uint64_t Count = 0;
    std::uint64_t Bytes = 0;

    void Add(const ListNode& entry);
    bool operator==(const EntryTotals&) const = default;
};

// The rows shown, without "..": the listed folder's entries or the hits.
EntryTotals ShownTotals(const ShownList& shown);

// The entries of the given rows; ".." and rows that do not exist add nothing.
EntryTotals SelectedTotals(const ShownList& shown, const std::vector<std::size_t>& rows);

// The entries of the whole list marked needed and not needed. A marked
// folder's size already holds its entries', so bytes below an entry with the
// same mark are not added again; every marked entry is counted.
struct MarkTotals {
    EntryTotals Needed;
    EntryTotals NotNeeded;
    bool operator==(const MarkTotals&) const = default;
};
MarkTotals ListMarkTotals(const ListNode* root);

} // namespace dk

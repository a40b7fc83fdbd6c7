/*
 * Counts entries and sums the byte sizes their records give, for the shown rows, for a chosen set
 * of rows, and for the marks across a whole list. Add is the one place that counts. A size that
 * ExtendedToCount cannot turn into a count raises Count only.
 */
#include "browse/EntryTotals.h"

#include "list/ExtendedSize.h"

#include <utility>

namespace dk {
namespace {

// Values of a record's Mark(); any other value is treated as unmarked.
constexpr std::uint8_t NeededMark = 1;
constexpr std::uint8_t NotNeededMark = 2;

} // namespace

void EntryTotals::Add(const ListNode& entry) {
    ++Count;
    const auto size = entry.Record->SizeBytes();
    if (const auto bytes = ExtendedToCount(size.data()))
        Bytes += *bytes;
}

EntryTotals ShownTotals(const ShownList& shown) {
    EntryTotals totals;
    // When HasEntries is false, CurrentEntries is skipped and the totals stay zero.
    if (shown.HasEntries)
        for (const ListNode* entry : shown.CurrentEntries)
            totals.Add(*entry);
    return totals;
}

EntryTotals SelectedTotals(const ShownList& shown, const std::vector<std::size_t>& rows) {
    EntryTotals totals;
    for (const std::size_t row : rows)
        if (const ListNode* entry = shown.EntryAt(row))
            totals.Add(*entry);
    return totals;
}

MarkTotals ListMarkTotals(const ListNode* root) {
    MarkTotals totals;
    if (!root)
        return totals;
    // Each entry with the mark its nearest marked ancestor has, so a chain
    // as deep as the list walks without recursion.
    std::vector<std::pair<const ListNode*, std::uint8_t>> pending;
    // The root itself is never counted, only what lies below it.
    for (const ListNode* child : root->Children)
        pending.emplace_back(child, 0);
    while (!pending.empty()) {
        const auto [entry, above] = pending.back();
        pending.pop_back();
        const std::uint8_t mark = entry->Record->Mark();
        EntryTotals* into = mark == NeededMark      ? &totals.Needed
                            : mark == NotNeededMark ? &totals.NotNeeded
                                                    : nullptr;
        if (into) {
            // Example: a needed folder of 10 bytes holding a needed file of 4 adds Count 2 and
            // Bytes 10, because the file only raises Count.
            if (mark == above)
                ++into->Count;
            else
                into->Add(*entry);
        }
        // An unmarked entry passes its ancestor's mark on, so a needed file under an unmarked
        // folder under a needed folder still adds no bytes.
        const std::uint8_t passed = into ? mark : above;
        for (const ListNode* child : entry->Children)
            pending.emplace_back(child, passed);
    }
    return totals;
}

} // namespace dk

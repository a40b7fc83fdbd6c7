#pragma once

#include "list/ListNode.h"
#include "list/OpenList.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dk {

// The lists a window has open: one, or a catalogue of several side by side,
// in the order of the folder tree's roots. Each keeps its own marks,
// comments, changed flag and stamp. There is always a first list, open or
// not: a single Open reads into it.
class OpenLists {
public:
    explicit OpenLists(std::unique_ptr<TextCodec> codec);

    OpenList& First() { return *lists_.front(); }
    const OpenList& First() const { return *lists_.front(); }
    // The lists, open or not; a catalogue's are all open.
    std::size_t Count() const { return lists_.size(); }
    OpenList& At(std::size_t index) { return *lists_[index]; }
    const OpenList& At(std::size_t index) const { return *lists_[index]; }
    bool IsCatalogue() const { return lists_.size() > 1; }

    // The list that holds `node`, found by its root; null when none does.
    OpenList* ListOf(const ListNode& node);
    // Its place among the lists, when one holds it.
    std::optional<std::size_t> IndexOf(const ListNode& node) const;

    // The lists held from now on, in place of all of these; at least one.
    void Replace(std::vector<std::unique_ptr<OpenList>> lists);
    // Every list but the first is let go, and the first closed.
    void CloseAll();
    // Every list but the first is let go: a single Open reads into the first.
    void LetOthersGo();

    // The lists with unsaved marks or comments, in order.
    std::vector<OpenList*> Changed();
    // The records of every open list, in order.
    std::vector<ListDocument*> Documents();

private:
    std::vector<std::unique_ptr<OpenList>> lists_;
    // Each open list's place, by its root.
    std::unordered_map<const ListNode*, std::size_t> byRoot_;
    void IndexRoots();
};

} // namespace dk

#pragma once

#include "list/ListNode.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace dk {

// The paths of the search field's hits, made from the entries' parents when a
// row first shows them: a keystroke may find millions of entries, and paths
// for all of them would cost more than the search. Each hit lies in its own
// list, so its caption is its path below its own list's search base.
class HitPaths {
public:
    // The entry's path below its list's root: each Name down from just below
    // the root, "\" between them.
    std::string_view Caption(const ListNode& entry) const;
    // Where the entry lies on disk: its list's search base, "\", the caption.
    std::string_view FullPath(const ListNode& entry) const;
    // Forgets every path made so far (the hits changed).
    void Clear() { paths_.clear(); }

private:
    struct Paths {
        std::string full;
        std::size_t captionAt = 0;
    };
    const Paths& Of(const ListNode& entry) const;

    // Keyed by node: a sort reorders the rows, never the paths.
    mutable std::unordered_map<const ListNode*, Paths> paths_;
};

} // namespace dk

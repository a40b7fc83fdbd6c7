#pragma once

#include "list/NodeRecord.h"

#include <span>
#include <string_view>
#include <type_traits>

namespace dk {

// One record of the loaded tree: its decoded record and its place in the
// tree. Children is the node's ordered child list, in file order until a
// folder listing puts its folders first; a node never changes parent.
struct ListNode {
    NodeRecord Record;
    ListNode* Parent = nullptr;
    std::span<ListNode*> Children;
};

// Nodes are kept in blocks of raw storage and never destroyed one by one.
static_assert(std::is_trivially_destructible_v<ListNode>);

// The first child whose Name is exactly `name`, or null.
inline ListNode* FindChild(const ListNode& node, std::string_view name) {
    for (ListNode* child : node.Children)
        if (child->Record->Name() == name)
            return child;
    return nullptr;
}

} // namespace dk

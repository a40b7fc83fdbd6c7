/*
 * Frees a loaded document and counts the nodes under a node without recursion.
 */
#include "list/ListDocument.h"

#include <vector>

namespace dk {

void FreeTree(std::unique_ptr<ListDocument>& root) {
    root.reset();
}

std::size_t CountNodesBelow(const ListNode& node) {
    std::size_t total = 0;
    // A stack on the heap rather than recursion, so a deep tree cannot overflow the call stack; a
    // root with children A and B, where A has three children, gives 5.
    std::vector<const ListNode*> pending{&node};
    while (!pending.empty()) {
        const ListNode* current = pending.back();
        pending.pop_back();
        total += current->Children.size();
        for (const ListNode* child : current->Children)
            pending.push_back(child);
    }
    return total;
}

} // namespace dk

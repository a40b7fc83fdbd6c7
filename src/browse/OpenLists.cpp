/*
 * Keeps the window's lists as owned OpenList objects, always at least one, plus a map from each
 * opened list's root to its index. A node is traced to its list by walking its Parent links up to
 * the root. Replace rebuilds the map, while CloseAll and LetOthersGo shrink to the first list and
 * empty it.
 */
#include "browse/OpenLists.h"

namespace dk {

// The first list starts unopened with the given codec, so First() has an object before any Open.
OpenLists::OpenLists(std::unique_ptr<TextCodec> codec) {
    lists_.push_back(std::make_unique<OpenList>(std::move(codec)));
}

void OpenLists::IndexRoots() {
    byRoot_.clear();
    for (std::size_t i = 0; i < lists_.size(); ++i)
        if (const ListNode* root = lists_[i]->Root())
            byRoot_.emplace(root, i);
}

std::optional<std::size_t> OpenLists::IndexOf(const ListNode& node) const {
    const ListNode* root = &node;
    while (root->Parent)
        root = root->Parent;
    // A single list may have been opened since the roots were indexed.
    if (lists_.size() == 1)
        return lists_.front()->Root() == root ? std::optional<std::size_t>(0) : std::nullopt;
    // With several lists, a root that is not in the map gives no index.
    const auto found = byRoot_.find(root);
    return found != byRoot_.end() ? std::optional(found->second) : std::nullopt;
}

OpenList* OpenLists::ListOf(const ListNode& node) {
    const std::optional<std::size_t> index = IndexOf(node);
    return index ? lists_[*index].get() : nullptr;
}

void OpenLists::Replace(std::vector<std::unique_ptr<OpenList>> lists) {
    // An empty replacement is ignored, so a first list always remains.
    if (lists.empty())
        return;
    lists_ = std::move(lists);
    IndexRoots();
}

void OpenLists::CloseAll() {
    // resize(1) destroys every list after the first.
    lists_.resize(1);
    lists_.front()->Close();
    byRoot_.clear();
}

void OpenLists::LetOthersGo() {
    lists_.resize(1);
    byRoot_.clear();
}

std::vector<OpenList*> OpenLists::Changed() {
    std::vector<OpenList*> changed;
    for (const auto& list : lists_)
        if (list->Root() && list->Changed())
            changed.push_back(list.get());
    return changed;
}

std::vector<ListDocument*> OpenLists::Documents() {
    std::vector<ListDocument*> documents;
    for (const auto& list : lists_)
        if (list->IsOpen())
            documents.push_back(&list->Records());
    return documents;
}

} // namespace dk

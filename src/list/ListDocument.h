#pragma once

#include "list/ListNode.h"
#include "list/ListSource.h"
#include "list/RecordStore.h"

#include <cstdint>
#include <memory>
#include <string>

namespace dk {

// A loaded list: its header text and its node tree, the nodes and their
// records held compactly by one RecordStore, so a tree of millions of records
// is freed without walking it.
class ListDocument {
public:
    ListDocument(std::string headerText, std::unique_ptr<RecordStore> store)
        : headerText_(std::move(headerText)), store_(std::move(store)) {}
    ListDocument(const ListDocument&) = delete;
    ListDocument& operator=(const ListDocument&) = delete;

    // The 256-byte header up to its first zero byte.
    const std::string& HeaderText() const { return headerText_; }

    ListNode* Root() { return store_->Count() ? &store_->Node(0) : nullptr; }
    const ListNode* Root() const { return store_->Count() ? &store_->Node(0) : nullptr; }

    // Nodes by their position in the list data (pre-order as read); the
    // folder tree refers to records this way while the list is being read.
    std::size_t NodeCount() const { return store_->Count(); }
    ListNode& Node(std::size_t index) { return store_->Node(index); }
    const ListNode& Node(std::size_t index) const { return store_->Node(index); }
    std::size_t IndexOf(const ListNode& node) const { return RecordStore::IndexOf(node); }

    const RecordStore& Store() const { return *store_; }
    RecordStore& Store() { return *store_; }

    // Where the bytes the program does not read are; null for a tree that
    // came from nowhere a save could read again.
    const std::shared_ptr<const ListSource>& Source() const { return source_; }
    void SetSource(std::shared_ptr<const ListSource> source) { source_ = std::move(source); }

private:
    std::string headerText_;
    std::unique_ptr<RecordStore> store_;
    std::shared_ptr<const ListSource> source_;
};

// Releases a tree and everything below it; the owner's pointer becomes empty.
void FreeTree(std::unique_ptr<ListDocument>& root);

// Nodes below `node` (children, grandchildren...), the node itself not counted.
std::size_t CountNodesBelow(const ListNode& node);

} // namespace dk

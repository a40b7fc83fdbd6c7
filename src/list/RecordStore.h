#pragma once

#include "list/ListNode.h"
#include "list/ListRecord.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dk {

// Everything a loaded tree holds: its nodes, each with its decoded record, in
// blocks that never move; the texts in a pool of their real length; and, for
// the few records whose bytes the fields do not give back, those bytes.
// A list of millions of records costs a hundred-odd bytes for each.
// Allocation failures throw std::bad_alloc; the reader turns that into an error.
class RecordStore {
public:
    RecordStore() = default;
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Decodes `raw` as the next record: a child of `parent` (null for the
    // root, or for a record kept without its tree), `depth` levels below
    // the root.
    ListNode& Add(const ListRecord& raw, ListNode* parent, std::uint32_t depth);

    // A lasting copy of a node's child list, for its Children.
    std::span<ListNode*> KeepChildren(std::span<ListNode* const> children);

    std::size_t Count() const { return count_; }
    ListNode& Node(std::size_t index) {
        return nodeBlocks_[index >> NodeBlockBits][index & (NodeBlockSize - 1)];
    }
    const ListNode& Node(std::size_t index) const {
        return nodeBlocks_[index >> NodeBlockBits][index & (NodeBlockSize - 1)];
    }
    static std::size_t IndexOf(const ListNode& node) { return node.Record.index_; }

    std::string_view Text(std::uint64_t ref) const {
        const std::uint64_t length = ref & NodeRecord::TextLengthMask;
        if (length == 0)
            return {};
        const std::uint64_t at = ref >> NodeRecord::TextLengthBits;
        return {textBlocks_[at >> TextBlockBits].get() + (at & (TextBlockSize - 1)),
                static_cast<std::size_t>(length)};
    }
    std::uint64_t AddText(std::string_view bytes);

    // The 600 bytes of `record` for a save: `depth` levels below the root,
    // with `children` children.
    void Encode(const NodeRecord& record, std::uint32_t depth, std::size_t children,
                std::uint8_t* out) const;
    // The same for a node, wherever it is in the tree.
    ListRecord Bytes(const NodeRecord& record) const;

    std::uint32_t DeclaredChildren(const NodeRecord& record) const;

    // Bytes held beyond the nodes and the texts, for the benchmark's account.
    std::size_t KeptRecords() const { return kept_.size(); }

private:
    friend class NodeRecord;

    static constexpr std::size_t NodeBlockBits = 15;
    static constexpr std::size_t NodeBlockSize = std::size_t{1} << NodeBlockBits;
    // Child lists share blocks; a list longer than an eighth of one gets a
    // block of its own, so no more than that is ever left unused at a block's end.
    static constexpr std::size_t ChildBlockSize = std::size_t{1} << 16;
    static constexpr std::size_t TextBlockBits = 20;
    static constexpr std::size_t TextBlockSize = std::size_t{1} << TextBlockBits;

    std::uint64_t DecodeTime(const std::uint8_t* field, bool& plain);
    void EncodeTime(std::uint64_t time, std::uint8_t* field) const;

    std::vector<ListNode*> nodeBlocks_;
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<char[]>> textBlocks_;
    std::size_t textUsed_ = TextBlockSize; // in the last block
    std::vector<std::unique_ptr<ListNode*[]>> childBlocks_;
    ListNode** childFree_ = nullptr; // room left in the block being filled
    std::size_t childRoom_ = 0;
    std::unordered_map<std::uint32_t, ListRecord> kept_;
    std::int32_t levelBase_ = 0; // the root's Level: each level below adds one
};

} // namespace dk

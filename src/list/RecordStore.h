#pragma once

#include "list/ListNode.h"
#include "list/ListRecord.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dk {

// Everything a loaded tree holds: its nodes, each with its decoded record, in
// blocks that never move; the texts in a pool of their real length; the
// comments, which few records have, in a table by node. No record's raw
// bytes: a list of millions of records costs about a hundred bytes for each,
// whatever its records carry that the program does not read.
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
        return FirstNode(blocks_[index / NodesPerBlock])[index % NodesPerBlock];
    }
    const ListNode& Node(std::size_t index) const {
        return FirstNode(blocks_[index / NodesPerBlock])[index % NodesPerBlock];
    }
    // The nodes from `index` on that lie side by side in memory, up to the
    // end of their block: a walk over millions of nodes steps through these
    // rather than finding each node by its number.
    std::span<ListNode> NodesFrom(std::size_t index) {
        const std::size_t at = index % NodesPerBlock;
        return {FirstNode(blocks_[index / NodesPerBlock]) + at,
                std::min(NodesPerBlock - at, count_ - index)};
    }
    // A node's Name, as NodeRecord::Name gives it, for a caller that holds
    // the store already and tests the names of millions of nodes.
    std::string_view Name(const NodeRecord& record) const { return Text(record.name_); }

    // Where a node of any store stands in it.
    static std::size_t IndexOf(const ListNode& node) {
        const Block* block = BlockOf(&node);
        return block->first + static_cast<std::size_t>(&node - FirstNode(block));
    }
    // The store a node lives in.
    static RecordStore& Of(const ListNode& node) { return *BlockOf(&node)->store; }

    std::string_view Text(std::uint64_t ref) const {
        const std::uint64_t length = ref & NodeRecord::TextLengthMask;
        if (length == 0)
            return {};
        const std::uint64_t at = ref >> NodeRecord::TextLengthBits;
        return {textBlocks_[at >> TextBlockBits].get() + (at & (TextBlockSize - 1)),
                static_cast<std::size_t>(length)};
    }
    std::uint64_t AddText(std::string_view bytes);

    // The fields of `record` written over `out`, a record's 600 bytes: Mark
    // and MarkedBelow always, Name and Comment where the program set them.
    // `out` holds the record as the file has it, so what the program does
    // not read stays as it was.
    void Patch(const NodeRecord& record, std::uint8_t* out) const;
    // The 600 bytes the fields give, everything else cleared: `depth` levels
    // below the root, with `children` children.
    void Encode(const NodeRecord& record, std::uint32_t depth, std::size_t children,
                std::uint8_t* out) const;
    // The same for a node, wherever it is in the tree.
    ListRecord Bytes(const NodeRecord& record) const;

    // After a save: every record stands where the save wrote it, and what
    // the program changed is what the file holds.
    static void Settle(NodeRecord& record, std::uint32_t position) {
        record.position_ = position;
        record.flags_ &= NodeRecord::HasComment;
    }

private:
    friend class NodeRecord;

    // Node blocks are aligned to their size, and each starts with this, so a
    // node finds its store and its index from its own address: no node pays
    // eight bytes for a pointer back.
    struct Block {
        RecordStore* store;
        std::size_t first;
    };
    static constexpr std::size_t BlockBytes = std::size_t{2} << 20;
    static constexpr std::size_t BlockHeader =
        (sizeof(Block) + alignof(ListNode) - 1) / alignof(ListNode) * alignof(ListNode);
    static constexpr std::size_t NodesPerBlock = (BlockBytes - BlockHeader) / sizeof(ListNode);
    static ListNode* FirstNode(Block* block) {
        return reinterpret_cast<ListNode*>(reinterpret_cast<char*>(block) + BlockHeader);
    }
    static const ListNode* FirstNode(const Block* block) {
        return reinterpret_cast<const ListNode*>(reinterpret_cast<const char*>(block) +
                                                 BlockHeader);
    }
    static Block* BlockOf(const void* node) {
        return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(node) & ~(BlockBytes - 1));
    }

    // Child lists share blocks; a list longer than an eighth of one gets a
    // block of its own, so no more than that is ever left unused at a block's end.
    static constexpr std::size_t ChildBlockSize = std::size_t{1} << 16;
    static constexpr std::size_t TextBlockBits = 20;
    static constexpr std::size_t TextBlockSize = std::size_t{1} << TextBlockBits;

    std::uint64_t DecodeTime(const std::uint8_t* field, std::uint32_t index, unsigned which);
    void EncodeTime(std::uint64_t time, std::uint32_t index, unsigned which,
                    std::uint8_t* field) const;
    void EncodeTimes(const NodeRecord& record, std::uint8_t* created, std::uint8_t* modified) const;
    std::string_view CommentOf(const NodeRecord& record) const;
    void SetComment(NodeRecord& record, std::string_view bytes);

    std::vector<Block*> blocks_;
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<char[]>> textBlocks_;
    std::size_t textUsed_ = TextBlockSize; // in the last block
    std::vector<std::unique_ptr<ListNode*[]>> childBlocks_;
    ListNode** childFree_ = nullptr; // room left in the block being filled
    std::size_t childRoom_ = 0;
    std::unordered_map<std::uint32_t, std::uint64_t> comments_; // by node index
    // Times of another shape, by node index times two, plus one for Modified.
    std::unordered_map<std::uint64_t, std::uint64_t> oddTimes_;
    std::int32_t levelBase_ = 0; // the root's Level: each level below adds one
};

} // namespace dk

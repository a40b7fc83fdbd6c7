#pragma once

#include "list/ByteBlock.h"
#include "list/FolderSink.h"
#include "list/ListDocument.h"
#include "list/RecordWalk.h"
#include "list/Result.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace dk {

enum class ReadCode {
    Done,
    HeaderTruncated, // the data ends inside the 256-byte header
    RecordTruncated, // the data ends inside a record, or before a declared child
    OutOfMemory,     // the tree does not fit in memory
};

// Builds the whole tree from list data fed to it (RecordWalk::Feed) in
// pieces of any size as it is inflated. Each record is decoded into the tree
// as it arrives, and each folder's child list is linked as soon as its last
// child did; the data itself is never kept. Folders are reported to `sink`
// (may be null) as they are read: the root always, and every 'D' record
// whose parent has a folder of its own.
class ListReader final : public RecordWalk {
public:
    explicit ListReader(FolderSink* sink);
    ~ListReader() override;
    ListReader(const ListReader&) = delete;
    ListReader& operator=(const ListReader&) = delete;

    // The tree, once all the data was fed, goes to `document`; on failure
    // nothing of it survives.
    Result<ReadCode> Finish(std::unique_ptr<ListDocument>& document);

private:
    // A record on the way down to the one read last.
    struct Level {
        ListNode* node;
        std::size_t firstChild; // where its children start in children_
        std::optional<FolderSink::Handle> folder;
    };

    bool Enter(const ListRecord& record, std::uint32_t depth) override;
    void Leave(std::uint32_t depth) override;

    FolderSink* sink_;
    std::unique_ptr<RecordStore> store_;
    std::vector<Level> levels_;
    // The children of the records in levels_ so far, the deepest one's last:
    // each list is moved into the store as soon as it is complete.
    std::vector<ListNode*> children_;
};

// The whole list data at once, through a ListReader, into `document`.
Result<ReadCode> ReadNode(std::span<const std::uint8_t> data, FolderSink* sink,
                          std::unique_ptr<ListDocument>& document);
Result<ReadCode> ReadNode(std::unique_ptr<ByteBlock> data, FolderSink* sink,
                          std::unique_ptr<ListDocument>& document);

} // namespace dk

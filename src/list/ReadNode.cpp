#include "list/ReadNode.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace dk {

ListReader::ListReader(FolderSink* sink) : sink_(sink) {}

ListReader::~ListReader() = default;

// Everything here grows with records that have actually arrived, never with
// a count a record declares.
bool ListReader::Enter(const ListRecord& record, std::uint32_t depth) {
    if (!store_)
        store_ = std::make_unique<RecordStore>();
    // Nodes are numbered in 32 bits.
    if (store_->Count() >= std::numeric_limits<std::uint32_t>::max() - 1)
        return false;
    const auto index = static_cast<std::uint32_t>(store_->Count());
    // The walk enters a record only once every record below its elder
    // siblings was left: the levels are exactly its ancestors.
    Level* parent = depth > 0 ? &levels_.back() : nullptr;
    ListNode& node = store_->Add(record, parent ? parent->node : nullptr, depth);
    std::optional<FolderSink::Handle> folder;
    if (!parent) {
        if (sink_)
            folder = sink_->AddRootFolder(index);
    } else {
        children_.push_back(&node);
        if (sink_ && parent->folder && record.IsFolder())
            folder = sink_->AddFolder(*parent->folder, index);
    }
    levels_.push_back({&node, children_.size(), folder}); // `parent` is not used after this
    return true;
}

void ListReader::Leave(std::uint32_t) {
    // Linking each child list as it completes keeps the whole tree built by
    // the time the last record arrives, with no pass over it afterwards.
    const Level& level = levels_.back();
    level.node->Children =
        store_->KeepChildren(std::span<ListNode* const>(children_).subspan(level.firstChild));
    children_.resize(level.firstChild);
    levels_.pop_back();
}

Result<ReadCode> ListReader::Finish(std::unique_ptr<ListDocument>& document) {
    using Read = Result<ReadCode>;
    Read result;
    if (OutOfMemory())
        result = Read::Failed(ReadCode::OutOfMemory);
    else if (!HeaderComplete())
        result = Read::Failed(ReadCode::HeaderTruncated);
    else if (!TreeComplete())
        result = Read::Failed(ReadCode::RecordTruncated);
    if (!result.Done()) {
        store_.reset();
        return result;
    }
    try {
        document = std::make_unique<ListDocument>(HeaderText(), std::move(store_));
    } catch (const std::bad_alloc&) {
        store_.reset();
        return Read::Failed(ReadCode::OutOfMemory);
    }
    return result;
}

Result<ReadCode> ReadNode(std::span<const std::uint8_t> data, FolderSink* sink,
                          std::unique_ptr<ListDocument>& document) {
    ListReader reader(sink);
    reader.Feed(data);
    Result<ReadCode> result = reader.Finish(document);
    // The data itself is where a save of this tree takes its bytes from.
    if (document) {
        try {
            document->SetSource(
                ListSource::FromData(std::vector<std::uint8_t>(data.begin(), data.end())));
        } catch (const std::bad_alloc&) {
            document.reset();
            return Result<ReadCode>::Failed(ReadCode::OutOfMemory);
        }
    }
    return result;
}

Result<ReadCode> ReadNode(std::unique_ptr<ByteBlock> data, FolderSink* sink,
                          std::unique_ptr<ListDocument>& document) {
    return ReadNode(std::span<const std::uint8_t>(data->Bytes()), sink, document);
}

} // namespace dk

#include "list/WriteNode.h"

#include "list/ReadNode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace dk {
namespace {

// Records are built into a buffer of this many and written together.
constexpr std::size_t RecordsPerWrite = 256;

} // namespace

WriteResult WriteNode(ListNode& node, DataOutput& out, ProgressSink* progress) {
    std::uint32_t nodeDepth = 0;
    for (const ListNode* up = node.Parent; up; up = up->Parent)
        ++nodeDepth;
    const RecordStore* store = node.Record.Store();
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow)
                                               std::uint8_t[RecordsPerWrite * ListRecord::Bytes]);
    if (!buffer)
        return WriteResult::Failed;
    std::size_t buffered = 0;
    const auto flush = [&] {
        const bool ok = out.Write(buffer.get(), buffered * ListRecord::Bytes);
        buffered = 0;
        return ok;
    };

    struct Pending {
        ListNode* node;
        std::uint32_t depth;
    };
    std::vector<Pending> pending{{&node, nodeDepth}};
    while (!pending.empty()) {
        const Pending current = pending.back();
        pending.pop_back();
        NodeRecord& record = current.node->Record;
        if (record.Name().find('\\') != std::string_view::npos)
            record.SetName({});
        store->Encode(record, current.depth, current.node->Children.size(),
                      buffer.get() + buffered * ListRecord::Bytes);
        if (++buffered == RecordsPerWrite && !flush())
            return WriteResult::Failed;
        if (progress) {
            progress->Step();
            // What was written so far is thrown away by the caller, so there is
            // no point in writing anything more.
            if (progress->CancelRequested())
                return WriteResult::Cancelled;
        }
        const auto& children = current.node->Children;
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back({*child, current.depth + 1});
    }
    return buffered == 0 || flush() ? WriteResult::Done : WriteResult::Failed;
}

WriteResult WriteListData(ListDocument& document, DataOutput& out, ProgressSink* progress) {
    std::array<std::uint8_t, HeaderBytes> header{};
    const std::string& text = document.HeaderText();
    std::memcpy(header.data(), text.data(), std::min(text.size(), header.size()));
    if (!out.Write(header.data(), header.size()))
        return WriteResult::Failed;
    if (ListNode* root = document.Root())
        return WriteNode(*root, out, progress);
    return WriteResult::Done;
}

} // namespace dk

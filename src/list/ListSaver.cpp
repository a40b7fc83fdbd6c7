#include "list/ListSaver.h"

#include "list/ListPacking.h"
#include "list/RecordWalk.h"
#include "list/WriteNode.h"

#include <algorithm>
#include <vector>

namespace dk {
namespace {

// Compressing at level 9 takes about this many times as long as writing the
// records does (measured on two cores: 0.08 s against 1.9 s for 300,000
// records), so the bar moves evenly through the whole save.
constexpr std::int64_t CompressionWeight = 20;

// The tree holds every record it read, so no walk is needed to count them.
std::int64_t RecordsBelowRoot(const ListDocument& document) {
    return document.Root() ? static_cast<std::int64_t>(document.NodeCount()) - 1 : 0;
}

} // namespace

std::int64_t SaveProgressTotal(const ListDocument& document) {
    return RecordsBelowRoot(document) * (1 + CompressionWeight);
}

namespace {

// Every record now stands where the save wrote it, and holds what the file
// holds.
void Settle(ListDocument& document) {
    ListNode* root = document.Root();
    if (!root)
        return;
    std::vector<ListNode*> pending{root};
    std::uint32_t position = 0;
    while (!pending.empty()) {
        ListNode* node = pending.back();
        pending.pop_back();
        RecordStore::Settle(node->Record, position++);
        for (auto child = node->Children.rbegin(); child != node->Children.rend(); ++child)
            pending.push_back(*child);
    }
}

SaveResult FromPack(const PackResult& packed) {
    switch (packed.Error) {
    case ContainerError::None:
        return {SaveError::None, {}, packed.Written, 0};
    case ContainerError::Cancelled:
        return {SaveError::Cancelled, {}, {}, 0};
    case ContainerError::ListChanged:
        return {SaveError::ListChanged, packed.Detail, {}, 0};
    case ContainerError::OutOfMemory:
        return {SaveError::OutOfMemory, ContainerErrorText(packed.Error), {}, 0};
    default:
        return {SaveError::PackFailed,
                std::string(ContainerErrorText(packed.Error)) +
                    (packed.Detail.empty() ? "" : ": " + packed.Detail),
                {},
                0};
    }
}

} // namespace

SaveResult SaveList(ListDocument& document, const std::string& listPath,
                    const SaveOptions& options) {
    ProgressSink* progress = options.Progress;
    const std::int64_t records = RecordsBelowRoot(document);
    const auto& source = document.Source();
    // A file written over in place is also a file another program changed:
    // that question comes first, and this one only once the user said to
    // overwrite.
    if (!options.FromFields && source && !source->Intact())
        return {options.Expected ? SaveError::ListChanged : SaveError::OriginalGone, listPath, {},
                0};

    PackOptions pack;
    pack.Expected = options.Expected;
    pack.RecordChunks = true;
    pack.DataSize = HeaderBytes + static_cast<std::uint64_t>(document.NodeCount()) * ListRecord::Bytes;
    std::int64_t stepped = 0;
    if (progress) {
        const double dataSize =
            static_cast<double>(ListRecord::Bytes) * static_cast<double>(records + 1);
        const double compressionSteps = static_cast<double>(records * CompressionWeight);
        pack.Progress = [progress, dataSize, compressionSteps, &stepped](std::uint64_t doneBytes) {
            const auto due = static_cast<std::int64_t>(
                compressionSteps * std::min(1.0, static_cast<double>(doneBytes) / dataSize));
            progress->Advance(due - stepped);
            stepped = due;
            return !progress->CancelRequested();
        };
    }
    WriteOutcome written;
    const PackResult packed = PackList(
        [&](DeflateStream& out) {
            WriteOptions write;
            write.Progress = progress;
            write.Copying = options.Reuse && !options.FromFields ? &out : nullptr;
            write.FromFields = options.FromFields;
            written = WriteListData(document, out, write);
            return written.Result == WriteResult::Done;
        },
        listPath, pack);
    if (written.Result == WriteResult::Cancelled)
        return {SaveError::Cancelled, {}, {}, 0};
    using Failure = OriginalRecords::Failure;
    switch (written.Failure) {
    case Failure::None:
        break;
    // The open checked every chunk it lets a save copy: a chunk that no
    // longer holds is a file changed since, like any other bytes that do not.
    case Failure::RecordLies:
    case Failure::Gone:
    case Failure::Damaged:
        return {SaveError::OriginalGone, listPath + ": " + written.Detail, {}, 0};
    case Failure::OutOfMemory:
        return {SaveError::OutOfMemory, "not enough memory", {}, 0};
    case Failure::SpillFailed:
        return {SaveError::PackFailed, written.Detail, {}, 0};
    }
    SaveResult result = FromPack(packed);
    result.CopiedChunks = written.CopiedChunks;
    if (result.Error == SaveError::None) {
        Settle(document);
        document.SetSource(packed.Source);
    }
    return result;
}

} // namespace dk

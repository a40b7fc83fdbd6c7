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

Result<SaveCode> FromPack(const Result<ContainerCode>& packed) {
    switch (packed.Code) {
    case ContainerCode::Done:
        return {};
    case ContainerCode::Cancelled:
        return Result<SaveCode>::Failed(SaveCode::Cancelled);
    case ContainerCode::ListChanged:
        return Result<SaveCode>::Failed(SaveCode::ListChanged, packed.Detail);
    case ContainerCode::OutOfMemory:
        return Result<SaveCode>::Failed(SaveCode::OutOfMemory, ContainerCodeText(packed.Code));
    default:
        return Result<SaveCode>::Failed(SaveCode::PackFailed, ContainerFailureText(packed),
                                        packed.SystemError);
    }
}

} // namespace

Result<SaveCode> SaveList(ListDocument& document, const std::string& listPath,
                          const SaveOptions& options) {
    using Saved = Result<SaveCode>;
    const ListFileStamp* expected = options.Expected;
    ProgressSink* progress = options.Progress;
    const std::int64_t records = RecordsBelowRoot(document);
    const auto& source = document.Source();
    // A file written over in place is also a file another program changed:
    // that question comes first, and this one only once the user said to
    // overwrite.
    if (!options.FromFields && source && !source->Intact())
        return Saved::Failed(expected ? SaveCode::ListChanged : SaveCode::OriginalGone, listPath);

    PackOptions pack;
    pack.Expected = expected;
    pack.RecordChunks = true;
    pack.DataSize =
        HeaderBytes + static_cast<std::uint64_t>(document.NodeCount()) * ListRecord::Bytes;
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
    Result<WriteCode> written;
    std::size_t copied = 0;
    std::shared_ptr<const ListSource> newSource;
    pack.Written = &newSource;
    const Result<ContainerCode> packed = PackList(
        [&](DeflateStream& out) {
            WriteOptions write;
            write.Progress = progress;
            write.Copying = options.Reuse && !options.FromFields ? &out : nullptr;
            write.FromFields = options.FromFields;
            write.CopiedChunks = &copied;
            written = WriteListData(document, out, write);
            return written.Done();
        },
        listPath, pack);
    switch (written.Code) {
    case WriteCode::Done:
    case WriteCode::Failed: // the packing says why
        break;
    case WriteCode::Cancelled:
        return Saved::Failed(SaveCode::Cancelled);
    // The open checked every chunk it lets a save copy: a chunk that no
    // longer holds is a file changed since, like any other bytes that do not.
    case WriteCode::OriginalGone:
        return Saved::Failed(SaveCode::OriginalGone, listPath + ": " + written.Detail);
    case WriteCode::OutOfMemory:
        return Saved::Failed(SaveCode::OutOfMemory, "not enough memory");
    case WriteCode::SpillFailed:
        return Saved::Failed(SaveCode::PackFailed, written.Detail, written.SystemError);
    }
    Saved result = FromPack(packed);
    if (result.Done()) {
        if (options.CopiedChunks)
            *options.CopiedChunks = copied;
        Settle(document);
        document.SetSource(std::move(newSource));
    }
    return result;
}

} // namespace dk

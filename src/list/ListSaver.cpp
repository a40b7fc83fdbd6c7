#include "list/ListSaver.h"

#include "list/WriteNode.h"

#include <algorithm>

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

SaveResult SaveList(ListDocument& document, const std::string& listPath,
                    const SaveOptions& options) {
    ProgressSink* progress = options.Progress;
    const std::int64_t records = RecordsBelowRoot(document);

    PackOptions pack;
    pack.Expected = options.Expected;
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
    WriteResult written = WriteResult::Done;
    const PackResult packed = PackList(
        [&](DataOutput& out) {
            written = WriteListData(document, out, progress);
            return written == WriteResult::Done;
        },
        listPath, pack);
    if (written == WriteResult::Cancelled)
        return {SaveError::Cancelled, {}, {}};
    switch (packed.Error) {
    case ContainerError::None:
        return {SaveError::None, {}, packed.Written};
    case ContainerError::Cancelled:
        return {SaveError::Cancelled, {}, {}};
    case ContainerError::ListChanged:
        return {SaveError::ListChanged, packed.Detail, {}};
    case ContainerError::OutOfMemory:
        return {SaveError::OutOfMemory, ContainerErrorText(packed.Error), {}};
    default:
        return {SaveError::PackFailed,
                std::string(ContainerErrorText(packed.Error)) +
                    (packed.Detail.empty() ? "" : ": " + packed.Detail),
                {}};
    }
}

} // namespace dk

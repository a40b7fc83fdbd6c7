#include "list/ListSaver.h"

#include "list/DataOutput.h"
#include "list/TemporaryFolder.h"
#include "list/WriteNode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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
    TemporaryFolder folder;
    std::string dataPath, detail;
    const int fd = folder.CreateFile("save-data", dataPath, &detail);
    FileOutput out;
    if (fd < 0 || !out.Adopt(fd))
        return {SaveError::TempFileFailed, fd < 0 ? detail : dataPath + ": " + std::strerror(errno), {}};

    ProgressSink* progress = options.Progress;
    const std::int64_t records = RecordsBelowRoot(document);
    const WriteResult written = WriteListData(document, out, progress);
    const bool closed = out.Finish();
    if (written == WriteResult::Cancelled)
        return {SaveError::Cancelled, {}, {}};
    if (written == WriteResult::Failed || !closed)
        return {SaveError::WriteFailed, dataPath + ": " + std::strerror(errno), {}};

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
    const PackResult packed = PackList(dataPath, listPath, pack);
    switch (packed.Error) {
    case ContainerError::None:
        return {SaveError::None, {}, packed.Written};
    case ContainerError::Cancelled:
        return {SaveError::Cancelled, {}, {}};
    case ContainerError::ListChanged:
        return {SaveError::ListChanged, packed.Detail, {}};
    default:
        return {SaveError::PackFailed,
                std::string(ContainerErrorText(packed.Error)) +
                    (packed.Detail.empty() ? "" : ": " + packed.Detail),
                {}};
    }
}

} // namespace dk

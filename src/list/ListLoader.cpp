#include "list/ListLoader.h"

#include "list/ReadNode.h"
#include "session/VectorRegisters.h"

namespace dk {
namespace {

// Hands the inflated data to the walk as it comes.
class Walking final : public DataSink {
public:
    Walking(RecordWalk& walk, const std::function<void()>& beforeRead)
        : walk_(walk), beforeRead_(beforeRead) {}

    void Begin(std::uint64_t size) override {
        empty_ = size == 0;
        if (!empty_ && beforeRead_)
            beforeRead_();
        // The pieces are taken on this thread, which may just have drawn.
        ClearVectorUpperHalves();
    }
    bool Take(std::span<const std::uint8_t> bytes) override { return walk_.Feed(bytes); }

    bool Empty() const { return empty_; }

private:
    RecordWalk& walk_;
    const std::function<void()>& beforeRead_;
    bool empty_ = false;
};

const char* const NotEnoughMemory = "not enough memory";

LoadResult Failure(LoadError error, std::string detail = {}) {
    return {error, nullptr, std::move(detail), {}, nullptr};
}

// The walk, and what the unpacking said.
LoadResult Walk(const std::string& listPath, RecordWalk& walk, InflateOn where,
                const std::function<void()>& beforeRead, bool checkChunks, ContainerError& error) {
    Walking walking(walk, beforeRead);
    const UnpackResult unpacked = UnpackList(listPath, walking, where, checkChunks);
    error = unpacked.Error;
    if (unpacked.Error == ContainerError::ArchiveUnreadable)
        return Failure(LoadError::ArchiveUnreadable, unpacked.Detail);
    // The walk stops taking data only when memory ran out.
    if (unpacked.Error == ContainerError::Stopped || unpacked.Error == ContainerError::OutOfMemory)
        return Failure(LoadError::DataTruncated, NotEnoughMemory);
    if (unpacked.Error != ContainerError::None) {
        std::string detail = ContainerErrorText(unpacked.Error);
        if (!unpacked.Detail.empty())
            detail += ": " + unpacked.Detail;
        return Failure(LoadError::UnpackFailed, detail);
    }
    if (walking.Empty())
        return Failure(LoadError::DataFileEmpty);
    if (!walk.HeaderComplete() || !walk.TreeComplete())
        return Failure(LoadError::DataTruncated, "the data ends early");
    return {LoadError::None, nullptr, {}, unpacked.Stamp, unpacked.Source};
}

} // namespace

LoadResult WalkList(const std::string& listPath, RecordWalk& walk, InflateOn where,
                    const std::function<void()>& beforeRead) {
    ContainerError error = ContainerError::None;
    return Walk(listPath, walk, where, beforeRead, false, error);
}

LoadResult LoadList(const std::string& listPath, FolderSink* sink,
                    const std::function<void()>& beforeRead) {
    // A list this program saved is checked chunk by chunk as it is read, so
    // its next save may copy the chunks; one whose chunk record does not hold
    // is read again as one stream, and saved as a list another program made.
    for (const bool checkChunks : {true, false}) {
        ListReader reader(sink);
        ContainerError error = ContainerError::None;
        LoadResult loaded =
            Walk(listPath, reader, InflateOn::OwnThread,
                 checkChunks ? beforeRead : std::function<void()>{}, checkChunks, error);
        if (error == ContainerError::ChunksMisrecorded && checkChunks) {
            if (sink)
                sink->Restart();
            continue;
        }
        if (loaded.Error != LoadError::None)
            return loaded;
        ReadResult read = reader.Finish();
        if (read.Error != ReadError::None)
            return Failure(LoadError::DataTruncated, NotEnoughMemory);
        loaded.Document = std::move(read.Document);
        loaded.Document->SetSource(loaded.Source);
        return loaded;
    }
    return Failure(LoadError::UnpackFailed);
}

std::string LoadMessage(const LocaleTexts& texts, LoadError error, const std::string& listPath) {
    const auto& table = texts.MessageTexts;
    switch (error) {
    case LoadError::None:
        return {};
    case LoadError::ArchiveUnreadable:
    case LoadError::UnpackFailed:
        return Text(table, message::UnpackError) + " - " + listPath;
    case LoadError::DataFileEmpty:
        return Text(table, message::FileEmpty);
    case LoadError::DataTruncated:
        return Text(table, message::LoadError);
    }
    return {};
}

} // namespace dk

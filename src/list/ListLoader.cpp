#include "list/ListLoader.h"

#include "list/ReadNode.h"
#include "list/VectorRegisters.h"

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

Result<LoadCode> Failure(LoadCode code, std::string detail = {}) {
    return Result<LoadCode>::Failed(code, std::move(detail));
}

// The walk, and what the unpacking said; `source`, unless null, is the file
// it read, held open.
Result<LoadCode> Walk(const std::string& listPath, RecordWalk& walk, InflateOn where,
                      const std::function<void()>& beforeRead, bool checkChunks,
                      ContainerCode& error, std::shared_ptr<const ListSource>* source) {
    Walking walking(walk, beforeRead);
    const Result<ContainerCode> unpacked =
        UnpackList(listPath, walking, where, checkChunks, source);
    error = unpacked.Code;
    if (unpacked.Code == ContainerCode::ArchiveUnreadable)
        return Failure(LoadCode::ArchiveUnreadable, unpacked.Detail);
    // The walk stops taking data only when memory ran out; the unpacking may
    // not hear of it when the data was all in by then, and the tree then
    // looks cut short.
    if (unpacked.Code == ContainerCode::Stopped || unpacked.Code == ContainerCode::OutOfMemory ||
        walk.OutOfMemory())
        return Failure(LoadCode::OutOfMemory, NotEnoughMemory);
    if (!unpacked.Done())
        return Failure(LoadCode::UnpackFailed, ContainerFailureText(unpacked));
    if (walking.Empty())
        return Failure(LoadCode::DataFileEmpty);
    if (!walk.HeaderComplete() || !walk.TreeComplete())
        return Failure(LoadCode::DataTruncated, "the data ends early");
    return {};
}

} // namespace

Result<LoadCode> WalkList(const std::string& listPath, RecordWalk& walk, InflateOn where,
                          const std::function<void()>& beforeRead) {
    ContainerCode error = ContainerCode::Done;
    return Walk(listPath, walk, where, beforeRead, false, error, nullptr);
}

Result<LoadCode> LoadList(const std::string& listPath, FolderSink* sink,
                          std::unique_ptr<ListDocument>& document,
                          const std::function<void()>& beforeRead, InflateOn where) {
    // A list this program saved is checked chunk by chunk as it is read, so
    // its next save may copy the chunks; one whose chunk record does not hold
    // is read again as one stream, and saved as a list another program made.
    for (const bool checkChunks : {true, false}) {
        ListReader reader(sink);
        ContainerCode error = ContainerCode::Done;
        std::shared_ptr<const ListSource> source;
        Result<LoadCode> loaded =
            Walk(listPath, reader, where, checkChunks ? beforeRead : std::function<void()>{},
                 checkChunks, error, &source);
        if (error == ContainerCode::ChunksMisrecorded && checkChunks) {
            if (sink)
                sink->Restart();
            continue;
        }
        if (!loaded.Done())
            return loaded;
        if (!reader.Finish(document).Done())
            return Failure(LoadCode::OutOfMemory, NotEnoughMemory);
        document->SetSource(std::move(source));
        return loaded;
    }
    return Failure(LoadCode::UnpackFailed);
}

std::string LoadMessage(const LocaleTexts& texts, LoadCode error, const std::string& listPath) {
    switch (error) {
    case LoadCode::Done:
        return {};
    case LoadCode::ArchiveUnreadable:
    case LoadCode::UnpackFailed:
        return texts.Message(message::UnpackError) + " - " + listPath;
    case LoadCode::DataFileEmpty:
        return texts.Message(message::FileEmpty);
    case LoadCode::DataTruncated:
        return texts.Message(message::LoadError);
    case LoadCode::OutOfMemory:
        // Not "perhaps it is corrupted": nothing wrong was found in the list.
        return texts.Note(note::ListOutOfMemory) + listPath;
    }
    return {};
}

} // namespace dk

#include "list/ListLoader.h"

#include "list/ReadNode.h"

namespace dk {
namespace {

// Hands the inflated data to the reader as it comes.
class Reading final : public DataSink {
public:
    Reading(FolderSink* sink, const std::function<void()>& beforeRead)
        : reader_(sink), beforeRead_(beforeRead) {}

    void Begin(std::uint64_t size) override {
        empty_ = size == 0;
        if (!empty_ && beforeRead_)
            beforeRead_();
    }
    bool Take(std::span<const std::uint8_t> bytes) override { return reader_.Feed(bytes); }

    bool Empty() const { return empty_; }
    ListReader& Reader() { return reader_; }

private:
    ListReader reader_;
    const std::function<void()>& beforeRead_;
    bool empty_ = false;
};

const char* const NotEnoughMemory = "not enough memory";

} // namespace

LoadResult LoadList(ListContainer& container, const std::string& listPath, FolderSink* sink,
                    const std::function<void()>& beforeRead) {
    Reading reading(sink, beforeRead);
    const UnpackResult unpacked = container.UnpackList(listPath, reading);
    if (unpacked.Error == ContainerError::ArchiveUnreadable)
        return {LoadError::ArchiveUnreadable, nullptr, unpacked.Detail, {}};
    // The reader stops taking data only when memory ran out.
    if (unpacked.Error == ContainerError::Stopped || unpacked.Error == ContainerError::OutOfMemory)
        return {LoadError::DataTruncated, nullptr, NotEnoughMemory, {}};
    if (unpacked.Error != ContainerError::None) {
        std::string detail = ContainerErrorText(unpacked.Error);
        if (!unpacked.Detail.empty())
            detail += ": " + unpacked.Detail;
        return {LoadError::UnpackFailed, nullptr, detail, {}};
    }
    if (reading.Empty())
        return {LoadError::DataFileEmpty, nullptr, {}, {}};

    ReadResult read = reading.Reader().Finish();
    if (read.Error != ReadError::None)
        return {LoadError::DataTruncated, nullptr,
                read.Error == ReadError::OutOfMemory ? NotEnoughMemory : "the data ends early", {}};
    return {LoadError::None, std::move(read.Document), {}, unpacked.Stamp};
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

#include "list/ReadNode.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace dk {

ListReader::ListReader(FolderSink* sink) : sink_(sink) {}

ListReader::~ListReader() = default;

bool ListReader::Take(const ListRecord& record) {
    // Everything here grows with records that have actually arrived, never
    // with a count a record declares.
    if (!started_) {
        started_ = true;
        ListNode& root = store_->Add(record, nullptr, 0);
        (void)root;
        std::optional<FolderSink::Handle> rootFolder;
        if (sink_)
            rootFolder = sink_->AddRootFolder(0);
        stack_.push_back({0, record.DeclaredChildren(), 0, rootFolder});
    } else {
        Frame& top = stack_.back();
        if (store_->Count() >= std::numeric_limits<std::uint32_t>::max() - 1) {
            outOfMemory_ = true;
            return false;
        }
        --top.pendingChildren;
        const auto index = static_cast<std::uint32_t>(store_->Count());
        store_->Add(record, &store_->Node(top.node), top.depth + 1);
        std::optional<FolderSink::Handle> folder;
        if (sink_ && top.folder && record.IsFolder())
            folder = sink_->AddFolder(*top.folder, index);
        const Frame child{index, record.DeclaredChildren(), top.depth + 1, folder};
        stack_.push_back(child); // may reallocate: `top` is not used after this
    }
    while (!stack_.empty() && stack_.back().pendingChildren == 0)
        stack_.pop_back();
    if (stack_.empty()) {
        complete_ = true;
        stack_ = {};
    }
    return true;
}

bool ListReader::Feed(std::span<const std::uint8_t> bytes) {
    if (outOfMemory_)
        return false;
    if (headerSize_ < HeaderBytes) {
        const std::size_t n = std::min(bytes.size(), HeaderBytes - headerSize_);
        if (n > 0)
            std::memcpy(header_.data() + headerSize_, bytes.data(), n);
        headerSize_ += n;
        bytes = bytes.subspan(n);
    }
    if (complete_ || bytes.empty())
        return true;
    try {
        if (!store_)
            store_ = std::make_unique<RecordStore>();
        if (partialSize_ > 0) {
            const std::size_t n = std::min(bytes.size(), ListRecord::Bytes - partialSize_);
            std::memcpy(partial_.data() + partialSize_, bytes.data(), n);
            partialSize_ += n;
            bytes = bytes.subspan(n);
            if (partialSize_ < ListRecord::Bytes)
                return true;
            partialSize_ = 0;
            if (!Take(*reinterpret_cast<const ListRecord*>(partial_.data())))
                return false;
        }
        while (!complete_ && bytes.size() >= ListRecord::Bytes) {
            if (!Take(*reinterpret_cast<const ListRecord*>(bytes.data())))
                return false;
            bytes = bytes.subspan(ListRecord::Bytes);
        }
        if (!complete_ && !bytes.empty()) {
            std::memcpy(partial_.data(), bytes.data(), bytes.size());
            partialSize_ = bytes.size();
        }
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    outOfMemory_ = true;
    store_.reset();
    stack_ = {};
    return false;
}

ReadResult ListReader::Finish() {
    ReadResult result;
    if (outOfMemory_)
        result.Error = ReadError::OutOfMemory;
    else if (headerSize_ < HeaderBytes)
        result.Error = ReadError::HeaderTruncated;
    else if (!complete_)
        result.Error = ReadError::RecordTruncated;
    if (result.Error != ReadError::None) {
        store_.reset();
        return result;
    }
    try {
        store_->LinkChildren();
        const char* begin = reinterpret_cast<const char*>(header_.data());
        const void* zero = std::memchr(begin, 0, header_.size());
        std::string header(begin, zero ? static_cast<const char*>(zero) : begin + header_.size());
        result.Document = std::make_unique<ListDocument>(std::move(header), std::move(store_));
    } catch (const std::bad_alloc&) {
        store_.reset();
        result.Error = ReadError::OutOfMemory;
    }
    return result;
}

ReadResult ReadNode(std::span<const std::uint8_t> data, FolderSink* sink) {
    ListReader reader(sink);
    reader.Feed(data);
    return reader.Finish();
}

ReadResult ReadNode(std::unique_ptr<ByteBlock> data, FolderSink* sink) {
    return ReadNode(std::span<const std::uint8_t>(data->Bytes()), sink);
}

} // namespace dk

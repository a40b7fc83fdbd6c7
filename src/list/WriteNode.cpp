#include "list/WriteNode.h"

#include "list/ChunkRecord.h"
#include "list/RecordWalk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace dk {
namespace {

constexpr std::uint64_t ChunkBytes = DeflateStream::ChunkBytes;

// The root's Name is the full path of the scanned folder, which a save
// empties when it holds a backslash, as the producing program does. Below
// the root a backslash is part of a name like any other byte: a tree
// scanned where names may hold one must keep them.
bool RootNameToEmpty(const NodeRecord& record, bool isRoot) {
    return isRoot && record.Name().find('\\') != std::string_view::npos;
}

// The list data's bytes in order, each chunk either written out or, where
// the old file's compressed chunk holds exactly these bytes, copied as it is.
// Which chunks are copied is settled before the first record is written.
class Emitter {
public:
    Emitter(DataOutput& out, DeflateStream* copying, OriginalRecords* original,
            const ChunkRecord* record, const std::vector<bool>& copied)
        : out_(out), copying_(copying), original_(original), record_(record), copied_(copied) {}

    // Whether every byte of [start, end) lies in chunks that are copied.
    bool Copied(std::uint64_t start, std::uint64_t end) const {
        for (std::uint64_t k = start / ChunkBytes; k <= (end - 1) / ChunkBytes; ++k)
            if (k >= copied_.size() || !copied_[static_cast<std::size_t>(k)])
                return false;
        return true;
    }

    bool Emit(const std::uint8_t* bytes, std::size_t size) {
        while (size > 0) {
            if (cursor_ % ChunkBytes == 0 && !Copy(static_cast<std::size_t>(cursor_ / ChunkBytes)))
                return false;
            const std::size_t k = static_cast<std::size_t>(cursor_ / ChunkBytes);
            const std::size_t n = static_cast<std::size_t>(
                std::min<std::uint64_t>(size, (k + 1) * ChunkBytes - cursor_));
            if (!(k < copied_.size() && copied_[k]) && !out_.Write(bytes, n))
                return false;
            cursor_ += n;
            bytes += n;
            size -= n;
        }
        return true;
    }

    std::size_t CopiedChunks() const { return copiedCount_; }

private:
    // A copied chunk goes into the stream when the bytes reach its start,
    // everything before it written.
    bool Copy(std::size_t k) {
        if (k < done_ || k >= copied_.size())
            return true;
        done_ = k + 1;
        if (!copied_[k])
            return true;
        const std::span<const std::uint8_t> packed = original_->PackedChunk(k);
        if (packed.empty())
            return false;
        const bool last = k + 1 == record_->Chunks.size();
        const std::uint64_t size = last ? record_->Size - k * ChunkBytes : ChunkBytes;
        if (!copying_->WritePacked(packed, static_cast<std::size_t>(size), record_->Chunks[k].Crc,
                                   last))
            return false;
        ++copiedCount_;
        return true;
    }

    DataOutput& out_;
    DeflateStream* copying_;
    OriginalRecords* original_;
    const ChunkRecord* record_;
    const std::vector<bool>& copied_;
    std::uint64_t cursor_ = 0;
    std::size_t done_ = 0;
    std::size_t copiedCount_ = 0;
};

struct Pending {
    ListNode* node;
    std::uint32_t depth;
};

// Which chunks of the new data come out as the old file has them: those
// whose records all stand where they stood and were not changed. The
// backslash rule is applied on the way, since it changes names.
std::vector<bool> CopyableChunks(ListNode& root, std::uint64_t dataSize) {
    std::vector<bool> copyable(static_cast<std::size_t>((dataSize + ChunkBytes - 1) / ChunkBytes),
                               true);
    std::vector<ListNode*> pending{&root};
    std::uint32_t position = 0;
    while (!pending.empty()) {
        ListNode* node = pending.back();
        pending.pop_back();
        NodeRecord& record = node->Record;
        if (RootNameToEmpty(record, node == &root))
            record.SetName({});
        if (record.Position() != position || record.IsChanged()) {
            const std::uint64_t start = HeaderBytes + std::uint64_t{position} * ListRecord::Bytes;
            for (std::uint64_t k = start / ChunkBytes;
                 k <= (start + ListRecord::Bytes - 1) / ChunkBytes; ++k)
                copyable[static_cast<std::size_t>(k)] = false;
        }
        ++position;
        for (auto child = node->Children.rbegin(); child != node->Children.rend(); ++child)
            pending.push_back(*child);
    }
    return copyable;
}

Result<WriteCode> Failed(const OriginalRecords* original) {
    using Failure = OriginalRecords::Failure;
    if (!original)
        return Result<WriteCode>::Failed(WriteCode::Failed);
    WriteCode code = WriteCode::Failed;
    switch (original->Error()) {
    case Failure::None:
        break;
    case Failure::Gone:
    case Failure::Damaged:
    case Failure::RecordLies:
        code = WriteCode::OriginalGone;
        break;
    case Failure::OutOfMemory:
        code = WriteCode::OutOfMemory;
        break;
    case Failure::SpillFailed:
        code = WriteCode::SpillFailed;
        break;
    }
    return Result<WriteCode>::Failed(code, original->Detail());
}

} // namespace

Result<WriteCode> WriteListData(ListDocument& document, DataOutput& out,
                                const WriteOptions& options) {
    std::array<std::uint8_t, HeaderBytes> header{};
    const std::string& text = document.HeaderText();
    std::memcpy(header.data(), text.data(), std::min(text.size(), header.size()));
    ListNode* root = document.Root();
    if (!root)
        return out.Write(header.data(), header.size())
                   ? Result<WriteCode>{}
                   : Result<WriteCode>::Failed(WriteCode::Failed);
    const std::size_t records = document.NodeCount();
    const std::uint64_t dataSize = HeaderBytes + std::uint64_t{records} * ListRecord::Bytes;
    const ListSource* source = document.Source().get();
    const bool fromFields = options.FromFields || !source;

    // Chunks are copied only from a list whose chunk record the open checked.
    std::optional<ChunkRecord> record;
    if (!fromFields && options.Copying && source->Descriptor() >= 0) {
        record = ChunkRecord::Decode(source->Entry().ChunkRecord, source->Entry());
        if (record && (record->ChunkBytes != ChunkBytes ||
                       source->Entry().PackedCrcs.size() != record->Chunks.size()))
            record.reset();
    }
    std::vector<bool> copied, needed;
    if (record && record->Size == dataSize) {
        copied = CopyableChunks(*root, dataSize);
        // The first chunk is read in any case, for the header.
        needed.assign(copied.size(), true);
    }

    std::optional<OriginalRecords> original;
    if (!fromFields) {
        original.emplace(*source, record ? &*record : nullptr, &needed, records);
        if (!original->Open())
            return Failed(&*original);
    }
    if (!copied.empty()) {
        const std::uint8_t* old = original->Header();
        if (!old || std::memcmp(old, header.data(), HeaderBytes) != 0)
            copied[0] = false;
        // A chunk is inflated when its records are written, or when a record
        // it shares with a neighbour is.
        for (std::size_t k = 1; k < copied.size(); ++k)
            needed[k] = !copied[k] || !copied[k - 1] || (k + 1 < copied.size() && !copied[k + 1]);
    }
    Emitter emitter(out, options.Copying, original ? &*original : nullptr,
                    record ? &*record : nullptr, copied);
    if (!emitter.Emit(header.data(), header.size()))
        return Failed(original ? &*original : nullptr);

    ListRecord bytes;
    std::vector<Pending> pending{{root, 0}};
    std::uint64_t at = HeaderBytes;
    while (!pending.empty()) {
        const Pending current = pending.back();
        pending.pop_back();
        NodeRecord& recordHere = current.node->Record;
        if (RootNameToEmpty(recordHere, current.depth == 0))
            recordHere.SetName({});
        const std::uint64_t end = at + ListRecord::Bytes;
        if (fromFields) {
            document.Store().Encode(recordHere, current.depth, current.node->Children.size(),
                                    bytes.Raw.data());
        } else if (emitter.Copied(at, end)) {
            original->Pass(recordHere.Position());
        } else {
            const std::uint8_t* old = original->Take(recordHere.Position());
            if (!old)
                return Failed(&*original);
            std::memcpy(bytes.Raw.data(), old, ListRecord::Bytes);
            document.Store().Patch(recordHere, bytes.Raw.data());
        }
        if (!emitter.Emit(bytes.Raw.data(), ListRecord::Bytes))
            return Failed(original ? &*original : nullptr);
        at = end;
        if (options.Progress) {
            options.Progress->Step();
            // What was written so far is thrown away by the caller, so there is
            // no point in writing anything more.
            if (options.Progress->CancelRequested())
                return Result<WriteCode>::Failed(WriteCode::Cancelled);
        }
        const auto& children = current.node->Children;
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back({*child, current.depth + 1});
    }
    // Everything is read, so what was read is checked whole.
    if (original && !original->Finish())
        return Failed(&*original);
    if (options.CopiedChunks)
        *options.CopiedChunks = emitter.CopiedChunks();
    return {};
}

Result<WriteCode> WriteListData(ListDocument& document, DataOutput& out, ProgressSink* progress) {
    WriteOptions options;
    options.Progress = progress;
    return WriteListData(document, out, options);
}

} // namespace dk

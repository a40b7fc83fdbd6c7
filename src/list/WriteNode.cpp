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

bool HoldsBackslash(const NodeRecord& record) {
    return record.Name().find('\\') != std::string_view::npos;
}

// The list data's bytes in order, each chunk either written out or, where
// the old file's compressed chunk holds exactly these bytes, copied.
class Emitter {
public:
    Emitter(DataOutput& out, DeflateStream* copying, OriginalRecords* original,
            const ChunkRecord* record, std::vector<bool> copyable, const std::uint8_t* header)
        : out_(out), copying_(copying), original_(original), record_(record),
          copyable_(std::move(copyable)), copied_(copyable_.size(), false), header_(header) {}

    // Whether the bytes [start, end) lie in one chunk that is copied.
    bool Copied(std::uint64_t start, std::uint64_t end) {
        if (!DecideAt(start))
            return false;
        const std::size_t k = static_cast<std::size_t>(start / ChunkBytes);
        return k == (end - 1) / ChunkBytes && k < copied_.size() && copied_[k];
    }

    bool Emit(const std::uint8_t* bytes, std::size_t size) {
        while (size > 0) {
            if (!DecideAt(cursor_))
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
    // A chunk is decided on when the bytes reach its start, everything
    // before it written.
    bool DecideAt(std::uint64_t at) {
        if (at % ChunkBytes != 0)
            return true;
        const std::size_t k = static_cast<std::size_t>(at / ChunkBytes);
        if (k < decided_ || k >= copyable_.size())
            return true;
        decided_ = k + 1;
        if (!copyable_[k])
            return true;
        if (k == 0) {
            const std::uint8_t* old = original_->Header();
            if (!old || std::memcmp(old, header_, HeaderBytes) != 0)
                return true;
        }
        const std::span<const std::uint8_t> packed = original_->PackedChunk(k);
        if (packed.empty())
            return original_->Error() == OriginalRecords::Failure::None;
        const bool last = k + 1 == record_->Chunks.size();
        const std::uint64_t size = last ? record_->Size - k * ChunkBytes : ChunkBytes;
        if (!copying_->WritePacked(packed, static_cast<std::size_t>(size), record_->Chunks[k].Crc,
                                   last))
            return false;
        copied_[k] = true;
        ++copiedCount_;
        return true;
    }

    DataOutput& out_;
    DeflateStream* copying_;
    OriginalRecords* original_;
    const ChunkRecord* record_;
    std::vector<bool> copyable_, copied_;
    const std::uint8_t* header_;
    std::uint64_t cursor_ = 0;
    std::size_t decided_ = 0;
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
        if (HoldsBackslash(record))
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

WriteOutcome Failed(const OriginalRecords* original) {
    WriteOutcome outcome;
    outcome.Result = WriteResult::Failed;
    if (original) {
        outcome.Failure = original->Error();
        outcome.Detail = original->Detail();
    }
    return outcome;
}

} // namespace

WriteOutcome WriteListData(ListDocument& document, DataOutput& out, const WriteOptions& options) {
    std::array<std::uint8_t, HeaderBytes> header{};
    const std::string& text = document.HeaderText();
    std::memcpy(header.data(), text.data(), std::min(text.size(), header.size()));
    ListNode* root = document.Root();
    if (!root) {
        WriteOutcome outcome;
        if (!out.Write(header.data(), header.size()))
            outcome.Result = WriteResult::Failed;
        return outcome;
    }
    const std::size_t records = document.NodeCount();
    const std::uint64_t dataSize = HeaderBytes + std::uint64_t{records} * ListRecord::Bytes;
    const ListSource* source = document.Source().get();
    const bool fromFields = options.FromFields || !source;

    std::optional<ChunkRecord> record;
    if (!fromFields && options.Copying && source->Descriptor() >= 0) {
        record = ChunkRecord::Decode(source->Entry().ChunkRecord, source->Entry());
        if (record && record->ChunkBytes != ChunkBytes)
            record.reset();
    }
    std::vector<bool> copyable;
    if (record && record->Size == dataSize)
        copyable = CopyableChunks(*root, dataSize);

    std::optional<OriginalRecords> original;
    if (!fromFields) {
        original.emplace(*source, record ? &*record : nullptr, records);
        if (!original->Open())
            return Failed(&*original);
    }
    Emitter emitter(out, options.Copying, original ? &*original : nullptr,
                    record ? &*record : nullptr, std::move(copyable), header.data());
    if (!emitter.Emit(header.data(), header.size()))
        return Failed(original ? &*original : nullptr);

    ListRecord bytes;
    std::vector<Pending> pending{{root, 0}};
    std::uint64_t at = HeaderBytes;
    while (!pending.empty()) {
        const Pending current = pending.back();
        pending.pop_back();
        NodeRecord& recordHere = current.node->Record;
        if (HoldsBackslash(recordHere))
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
            if (options.Progress->CancelRequested()) {
                WriteOutcome outcome;
                outcome.Result = WriteResult::Cancelled;
                return outcome;
            }
        }
        const auto& children = current.node->Children;
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back({*child, current.depth + 1});
    }
    // Everything is read, so what was read is checked whole.
    if (original && !original->Finish())
        return Failed(&*original);
    WriteOutcome outcome;
    outcome.CopiedChunks = emitter.CopiedChunks();
    return outcome;
}

WriteResult WriteListData(ListDocument& document, DataOutput& out, ProgressSink* progress) {
    WriteOptions options;
    options.Progress = progress;
    return WriteListData(document, out, options).Result;
}

} // namespace dk

#include "list/RecordStore.h"

#include "list/ExtendedSize.h"

#include <cstring>
#include <new>

namespace dk {
namespace {

// Room for one more element without moving the others more than now and then,
// made before the element is, so that a failure leaks nothing.
template <typename T>
void Grow(std::vector<T>& blocks) {
    if (blocks.size() == blocks.capacity())
        blocks.reserve(blocks.size() * 2 + 1);
}

// Where the digits of "DD.MM.YYYY HH:MM:SS" are; the rest is its punctuation.
constexpr std::size_t TimeLength = 19;
constexpr char TimeShape[] = "00.00.0000 00:00:00";

std::size_t TextLength(const std::uint8_t* field, std::size_t size) {
    const void* zero = std::memchr(field, 0, size);
    return zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - field) : size;
}

void PutText(std::string_view text, std::uint8_t* field) {
    if (!text.empty())
        std::memcpy(field, text.data(), text.size());
}

void PutInt32(std::int32_t value, std::uint8_t* out) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

RecordStore::~RecordStore() {
    for (ListNode* block : nodeBlocks_)
        ::operator delete(block);
}

std::uint64_t RecordStore::AddText(std::string_view bytes) {
    if (bytes.empty())
        return 0;
    if (textUsed_ + bytes.size() > TextBlockSize) {
        Grow(textBlocks_);
        textBlocks_.emplace_back(new char[TextBlockSize]);
        textUsed_ = 0;
    }
    const std::uint64_t at = (textBlocks_.size() - 1) * TextBlockSize + textUsed_;
    std::memcpy(textBlocks_.back().get() + textUsed_, bytes.data(), bytes.size());
    textUsed_ += bytes.size();
    return at << NodeRecord::TextLengthBits | bytes.size();
}

std::uint64_t RecordStore::DecodeTime(const std::uint8_t* field) {
    const std::size_t length = TextLength(field, ListRecord::CreatedSize);
    if (length == TimeLength) {
        std::uint64_t digits = 0;
        bool shaped = true;
        for (std::size_t i = 0; i < TimeLength && shaped; ++i) {
            const std::uint8_t c = field[i];
            if (TimeShape[i] == '0') {
                shaped = c >= '0' && c <= '9';
                digits = digits << 4 | static_cast<std::uint64_t>(c - '0');
            } else {
                shaped = c == TimeShape[i];
            }
        }
        if (shaped)
            return NodeRecord::DigitsTime | digits;
    }
    return AddText({reinterpret_cast<const char*>(field), length});
}

void RecordStore::EncodeTime(std::uint64_t time, std::uint8_t* field) const {
    if (!(time & NodeRecord::DigitsTime)) {
        PutText(Text(time), field);
        return;
    }
    int shift = 52;
    for (std::size_t i = 0; i < TimeLength; ++i) {
        if (TimeShape[i] == '0') {
            field[i] = static_cast<std::uint8_t>('0' + ((time >> shift) & 0xF));
            shift -= 4;
        } else {
            field[i] = static_cast<std::uint8_t>(TimeShape[i]);
        }
    }
}

ListNode& RecordStore::Add(const ListRecord& raw, ListNode* parent, std::uint32_t depth) {
    const std::size_t index = count_;
    if ((index & (NodeBlockSize - 1)) == 0) {
        Grow(nodeBlocks_);
        // Raw storage: the pages of a block are touched as nodes arrive.
        nodeBlocks_.push_back(static_cast<ListNode*>(::operator new(NodeBlockSize * sizeof(ListNode))));
    }
    ListNode* node = new (&Node(index)) ListNode{};
    ++count_;
    node->Parent = parent;
    if (index == 0)
        levelBase_ = raw.Level();

    NodeRecord& record = node->Record;
    record.store_ = this;
    record.index_ = static_cast<std::uint32_t>(index);
    record.name_ = AddText(raw.Name());
    record.comment_ = AddText(raw.Comment());
    record.created_ = DecodeTime(raw.Raw.data() + ListRecord::CreatedOffset);
    record.modified_ = DecodeTime(raw.Raw.data() + ListRecord::ModifiedOffset);
    record.kind_ = raw.Raw[ListRecord::KindOffset];
    record.attributes_ = raw.Attributes();
    record.strikeOut_ = raw.StrikeOut();
    record.mark_ = raw.Mark();
    record.markedBelow_ = raw.MarkedBelow();
    const std::optional<std::uint64_t> count = ExtendedToCount(raw.SizeBytes());
    record.size_ = count.value_or(0);

    // Whatever the fields cannot give back (bytes after a text's end,
    // reserved bytes, a size that is no whole number, a level out of step...)
    // is caught by building the record again and comparing.
    ListRecord again;
    Encode(record, depth, raw.DeclaredChildren(), again.Raw.data());
    if (std::memcmp(again.Raw.data(), raw.Raw.data(), ListRecord::Bytes) != 0) {
        kept_.emplace(record.index_, raw);
        record.flags_ |= NodeRecord::KeptBytes;
    }
    return *node;
}

void RecordStore::Encode(const NodeRecord& record, std::uint32_t depth, std::size_t children,
                         std::uint8_t* out) const {
    if (record.flags_ & NodeRecord::KeptBytes) {
        std::memcpy(out, kept_.at(record.index_).Raw.data(), ListRecord::Bytes);
        if (record.flags_ & NodeRecord::NameSet) {
            std::memset(out + ListRecord::NameOffset, 0, ListRecord::NameSize);
            PutText(record.Name(), out + ListRecord::NameOffset);
        }
        if (record.flags_ & NodeRecord::CommentSet) {
            std::memset(out + ListRecord::CommentOffset, 0, ListRecord::CommentSize);
            PutText(record.Comment(), out + ListRecord::CommentOffset);
        }
    } else {
        std::memset(out, 0, ListRecord::Bytes);
        PutText(Text(record.name_), out + ListRecord::NameOffset);
        PutText(Text(record.comment_), out + ListRecord::CommentOffset);
        EncodeTime(record.created_, out + ListRecord::CreatedOffset);
        EncodeTime(record.modified_, out + ListRecord::ModifiedOffset);
        out[ListRecord::KindOffset] = record.kind_;
        out[ListRecord::AttributesOffset] = record.attributes_;
        EncodeExtended(record.size_, out + ListRecord::SizeOffset);
        out[ListRecord::StrikeOutOffset] = record.strikeOut_;
        PutInt32(static_cast<std::int32_t>(static_cast<std::uint32_t>(levelBase_) + depth),
                 out + ListRecord::LevelOffset);
        PutInt32(static_cast<std::int32_t>(static_cast<std::uint32_t>(children) - 1u),
                 out + ListRecord::LastChildIndexOffset);
    }
    out[ListRecord::MarkOffset] = record.mark_;
    PutInt32(record.markedBelow_, out + ListRecord::MarkedBelowOffset);
}

ListRecord RecordStore::Bytes(const NodeRecord& record) const {
    const ListNode& node = Node(record.index_);
    std::uint32_t depth = 0;
    for (const ListNode* up = node.Parent; up; up = up->Parent)
        ++depth;
    ListRecord bytes;
    Encode(record, depth, node.Children.size(), bytes.Raw.data());
    return bytes;
}

std::uint32_t RecordStore::DeclaredChildren(const NodeRecord& record) const {
    if (record.flags_ & NodeRecord::KeptBytes)
        return kept_.at(record.index_).DeclaredChildren();
    return static_cast<std::uint32_t>(Node(record.index_).Children.size());
}

void RecordStore::LinkChildren() {
    if (count_ == 0)
        return;
    // Pre-order puts every child after its parent and siblings in file order,
    // so one counting pass lays each child list out contiguously.
    std::vector<std::uint32_t> cursor(count_ + 1, 0);
    for (std::size_t i = 1; i < count_; ++i)
        ++cursor[IndexOf(*Node(i).Parent) + 1];
    for (std::size_t i = 1; i <= count_; ++i)
        cursor[i] += cursor[i - 1];
    children_.reset(new ListNode*[count_ > 1 ? count_ - 1 : 1]);
    for (std::size_t i = 0; i < count_; ++i)
        Node(i).Children = std::span<ListNode*>(children_.get() + cursor[i], cursor[i + 1] - cursor[i]);
    for (std::size_t i = 1; i < count_; ++i) {
        ListNode& node = Node(i);
        const std::size_t parent = IndexOf(*node.Parent);
        // cursor[p] now runs from the start of p's list to its end.
        children_[cursor[parent]++] = &node;
    }
}

// NodeRecord reads through its store.

std::string_view NodeRecord::Name() const { return store_->Text(name_); }
std::string_view NodeRecord::Comment() const { return store_->Text(comment_); }

std::string NodeRecord::Created() const {
    std::uint8_t field[ListRecord::CreatedSize] = {};
    store_->EncodeTime(created_, field);
    return {reinterpret_cast<const char*>(field), TextLength(field, sizeof field)};
}

std::string NodeRecord::Modified() const {
    std::uint8_t field[ListRecord::ModifiedSize] = {};
    store_->EncodeTime(modified_, field);
    return {reinterpret_cast<const char*>(field), TextLength(field, sizeof field)};
}

void NodeRecord::SetName(std::string_view bytes) {
    name_ = store_->AddText(bytes.substr(0, ListRecord::NameSize - 1));
    flags_ |= NameSet;
}

void NodeRecord::SetComment(std::string_view bytes) {
    comment_ = store_->AddText(bytes.substr(0, ListRecord::CommentSize - 1));
    flags_ |= CommentSet;
}

std::array<std::uint8_t, ListRecord::SizeSize> NodeRecord::SizeBytes() const {
    std::array<std::uint8_t, ListRecord::SizeSize> bytes{};
    if (flags_ & KeptBytes)
        std::memcpy(bytes.data(), store_->Bytes(*this).SizeBytes(), bytes.size());
    else
        EncodeExtended(size_, bytes.data());
    return bytes;
}

std::uint32_t NodeRecord::DeclaredChildren() const { return store_->DeclaredChildren(*this); }

ListRecord NodeRecord::Bytes() const { return store_->Bytes(*this); }

} // namespace dk

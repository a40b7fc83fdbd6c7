#include "list/RecordStore.h"

#include "list/ExtendedSize.h"

#include <algorithm>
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

// No field is longer than a text field; the library's memcmp is the fastest
// way there is to compare a few hundred bytes.
const std::uint8_t Zeros[ListRecord::NameSize] = {};

bool AllZero(const std::uint8_t* bytes, std::size_t size) {
    return std::memcmp(bytes, Zeros, size) == 0;
}

// The text of a field, and whether the field holds nothing after it.
std::string_view FieldText(const std::uint8_t* field, std::size_t size, bool& plain) {
    const std::size_t length = TextLength(field, size);
    if (length + 1 < size)
        plain = plain && AllZero(field + length + 1, size - length - 1);
    return {reinterpret_cast<const char*>(field), length};
}

std::int32_t Int32At(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                     std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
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

std::uint64_t RecordStore::DecodeTime(const std::uint8_t* field, bool& plain) {
    const std::string_view text = FieldText(field, ListRecord::CreatedSize, plain);
    if (text.size() == TimeLength) {
        // Without a branch per character: every list has two of these per record.
        std::uint64_t digits = 0;
        unsigned misfit = 0;
        for (std::size_t i = 0; i < TimeLength; ++i) {
            const unsigned c = field[i];
            if (TimeShape[i] == '0') {
                const unsigned digit = c - '0';
                misfit |= digit > 9;
                digits = digits << 4 | digit;
            } else {
                misfit |= c != static_cast<unsigned char>(TimeShape[i]);
            }
        }
        if (!misfit)
            return NodeRecord::DigitsTime | digits;
    }
    return AddText(text);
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
    // The first record sets the root's Level, whatever its depth: a store of
    // search matches starts anywhere in the tree.
    if (index == 0)
        levelBase_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw.Level()) - depth);

    // Whatever the fields cannot give back is noticed on the way: bytes after
    // a text's end, reserved bytes, a size that is no whole number or not
    // written the one way EncodeExtended writes it, a level out of step with
    // the depth, a child count below -1. Encode must agree with every rule.
    const std::uint8_t* bytes = raw.Raw.data();
    bool plain = true;
    NodeRecord& record = node->Record;
    record.store_ = this;
    record.index_ = static_cast<std::uint32_t>(index);
    record.name_ = AddText(FieldText(bytes + ListRecord::NameOffset, ListRecord::NameSize, plain));
    record.comment_ =
        AddText(FieldText(bytes + ListRecord::CommentOffset, ListRecord::CommentSize, plain));
    record.created_ = DecodeTime(bytes + ListRecord::CreatedOffset, plain);
    record.modified_ = DecodeTime(bytes + ListRecord::ModifiedOffset, plain);
    record.kind_ = bytes[ListRecord::KindOffset];
    record.attributes_ = bytes[ListRecord::AttributesOffset];
    record.strikeOut_ = bytes[ListRecord::StrikeOutOffset];
    record.mark_ = bytes[ListRecord::MarkOffset];
    record.markedBelow_ = Int32At(bytes + ListRecord::MarkedBelowOffset);
    plain = plain && AllZero(bytes + ListRecord::ReservedOffset, ListRecord::ReservedSize);
    const std::optional<std::uint64_t> count = ExtendedToCount(bytes + ListRecord::SizeOffset);
    record.size_ = count.value_or(0);
    if (plain) {
        std::uint8_t size[ListRecord::SizeSize];
        EncodeExtended(record.size_, size);
        plain = count && std::memcmp(size, bytes + ListRecord::SizeOffset, sizeof size) == 0;
    }
    plain = plain && Int32At(bytes + ListRecord::LastChildIndexOffset) >= -1 &&
            Int32At(bytes + ListRecord::LevelOffset) ==
                static_cast<std::int32_t>(static_cast<std::uint32_t>(levelBase_) + depth);
    if (!plain) {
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

std::span<ListNode*> RecordStore::KeepChildren(std::span<ListNode* const> children) {
    if (children.empty())
        return {};
    ListNode** at;
    if (children.size() > ChildBlockSize / 8) {
        Grow(childBlocks_);
        childBlocks_.emplace_back(new ListNode*[children.size()]);
        at = childBlocks_.back().get();
    } else {
        if (childRoom_ < children.size()) {
            Grow(childBlocks_);
            childBlocks_.emplace_back(new ListNode*[ChildBlockSize]);
            childFree_ = childBlocks_.back().get();
            childRoom_ = ChildBlockSize;
        }
        at = childFree_;
        childFree_ += children.size();
        childRoom_ -= children.size();
    }
    std::copy(children.begin(), children.end(), at);
    return {at, children.size()};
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

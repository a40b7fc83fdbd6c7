/*
 * Keeps tree nodes in fixed blocks aligned to their own size, and their texts (names, comments,
 * odd times, odd sizes) in shared text blocks, each text named by one word holding offset and
 * length. Add decodes a raw list record into a 40-byte record: times of the usual shape are packed
 * into bits and any other time is kept as text, while sizes stay counts only when they encode back
 * identically. Encode, Bytes and Patch turn a record back into list bytes, and KeepChildren copies
 * each finished child list into shared arrays. NodeRecord's accessors reach all of this through
 * RecordStore::Of.
 */
#include "list/RecordStore.h"

#include "list/ExtendedSize.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <type_traits>

namespace dk {
namespace {

// Room for one more element without moving the others more than now and then,
// made before the element is, so that a failure leaks nothing.
template <typename T> void Grow(std::vector<T>& blocks) {
    // Reserving before the new allocation exists means the following emplace_back or push_back
    // cannot reallocate and throw while holding it; capacities go 1, 3, 7, 15.
    if (blocks.size() == blocks.capacity())
        blocks.reserve(blocks.size() * 2 + 1);
}

// Where the digits of "DD.MM.YYYY HH:MM:SS" are; the rest is its punctuation.
constexpr std::size_t TimeLength = 19;
constexpr char TimeShape[] = "00.00.0000 00:00:00";
// UsualTime reads 20 bytes, the shape and its terminator, so both time fields must be longer than
// 19.
static_assert(ListRecord::CreatedSize > TimeLength && ListRecord::ModifiedSize > TimeLength);

// Length up to the first zero byte, or the whole field when it has none.
std::size_t TextLength(const std::uint8_t* field, std::size_t size) {
    const void* zero = std::memchr(field, 0, size);
    return zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - field) : size;
}

std::string_view FieldText(const std::uint8_t* field, std::size_t size) {
    return {reinterpret_cast<const char*>(field), TextLength(field, size)};
}

// Clears the whole field first, so a shorter new text leaves no tail of the old one and the rest
// acts as terminator.
void PutField(std::string_view text, std::uint8_t* field, std::size_t size) {
    std::memset(field, 0, size);
    if (!text.empty())
        std::memcpy(field, text.data(), text.size());
}

// Little-endian: bytes 01 02 00 00 read as 0x0201, that is 513.
std::int32_t Int32At(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                     std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
}

// Unlike PutField, writes no zeros; its callers start from a zeroed field.
void PutText(std::string_view text, std::uint8_t* field) {
    if (!text.empty())
        std::memcpy(field, text.data(), text.size());
}

void PutInt32(std::int32_t value, std::uint8_t* out) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The bytes as a number, the first one lowest, whatever the machine's byte
// order.
template <std::size_t Count> std::uint64_t LoadLittle(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, bytes, Count);
    } else {
        for (std::size_t i = 0; i < Count; ++i)
            value |= std::uint64_t{bytes[i]} << (8 * i);
    }
    return value;
}

unsigned ByteAt(std::uint64_t word, unsigned i) {
    return static_cast<unsigned>(word >> (8 * i)) & 0xFF;
}

// Two digit values from adjacent bytes: values 1 and 9 give 19.
unsigned TwoDigits(std::uint64_t digits, unsigned i) {
    return ByteAt(digits, i) * 10 + ByteAt(digits, i + 1);
}

// A time of the usual shape, "DD.MM.YYYY HH:MM:SS" and its terminator, in a
// calendar's range: its packed form; 0 for any other bytes. Every list has
// two per record, so it is read eight bytes at a time and without a branch:
// "DD.MM.YY", "YY HH:MM", ":SS" and the zero. A digit's byte has 3 in its
// high half and at most 9 in its low one (adding 6 keeps the high half);
// every other byte is the shape's own.
std::uint64_t UsualTime(const std::uint8_t* field) {
    constexpr std::uint64_t Shape0 = 0x30302E30302E3030, Shape1 = 0x30303A3030203030;
    constexpr std::uint64_t High = 0xF0F0FFF0F0FFF0F0, Digits = 0x3030003030003030;
    constexpr std::uint64_t DigitHigh = 0xF0F000F0F000F0F0, AddSix = 0x0606000606000606;
    constexpr std::uint64_t Shape2 = 0x0030303A, High2 = 0xFFF0F0FF, Digits2 = 0x00303000;
    constexpr std::uint64_t DigitHigh2 = 0x00F0F000, AddSix2 = 0x00060600;
    const std::uint64_t a = LoadLittle<8>(field), b = LoadLittle<8>(field + 8);
    const std::uint64_t c = LoadLittle<4>(field + 16);
    // Only once every high half fits can adding six carry into no neighbour.
    std::uint64_t misfit = ((a & High) ^ Shape0) | ((b & High) ^ Shape1) | ((c & High2) ^ Shape2);
    // Catches bytes whose high half is 3 but whose low half is above 9: adding 6 carries into the
    // high half, which then no longer matches.
    misfit |= (((a + AddSix) & DigitHigh) ^ Digits) | (((b + AddSix) & DigitHigh) ^ Digits) |
              (((c + AddSix2) & DigitHigh2) ^ Digits2);
    // With each digit's high half known to be 3, subtracting it leaves the digit's value 0 to 9 in
    // its byte; in a misfit these values are never used.
    const std::uint64_t da = a - Digits, db = b - Digits, dc = c - Digits2;
    // Day is in bytes 0-1 and month in 3-4 of the first word; the year is bytes 6-7 of it and 0-1
    // of the second; hour 3-4, minute 6-7; seconds are bytes 1-2 of the last four, after the
    // colon.
    const unsigned day = TwoDigits(da, 0), month = TwoDigits(da, 3);
    // Year digits 1,2 and then 3,4 give 12 * 100 + 34 = 1234.
    const unsigned year = TwoDigits(da, 6) * 100 + TwoDigits(db, 0);
    const unsigned hour = TwoDigits(db, 3), minute = TwoDigits(db, 6), second = TwoDigits(dc, 1);
    // Each comparison adds 0 or 1 to misfit; the year stops at 8191 because it gets 13 bits.
    misfit |=
        (day > 31) | (month > 12) | (year > 8191) | (hour > 23) | (minute > 59) | (second > 59);
    if (misfit)
        return 0;
    // Seconds take bits 0-5, minutes 6-11, hours 12-16, day 17-21, month 22-25 and year 26-38, the
    // layout EncodeTime unpacks.
    return NodeRecord::PackedTime | std::uint64_t{year} << 26 | std::uint64_t{month} << 22 |
           std::uint64_t{day} << 17 | std::uint64_t{hour} << 12 | std::uint64_t{minute} << 6 |
           second;
}

} // namespace

// Blocks came from aligned_alloc, so they go back with free.
RecordStore::~RecordStore() {
    for (Block* block : blocks_)
        std::free(block);
}

std::uint64_t RecordStore::AddText(std::string_view bytes) {
    if (bytes.empty())
        return 0;
    // A text that does not fit in what is left of the newest block starts a fresh block, and the
    // old block's tail stays unused.
    if (textUsed_ + bytes.size() > TextBlockSize) {
        Grow(textBlocks_);
        textBlocks_.emplace_back(new char[TextBlockSize]);
        textUsed_ = 0;
    }
    // The offset counts across blocks: 10 bytes into the second block is TextBlockSize + 10.
    const std::uint64_t at = (textBlocks_.size() - 1) * TextBlockSize + textUsed_;
    std::memcpy(textBlocks_.back().get() + textUsed_, bytes.data(), bytes.size());
    textUsed_ += bytes.size();
    return at << NodeRecord::TextLengthBits | bytes.size();
}

std::uint64_t RecordStore::DecodeTime(const std::uint8_t* field, std::uint32_t index,
                                      unsigned which) {
    // A usual time needs no text; any other non-empty time is stored as text under its own key and
    // marked OddTime.
    if (const std::uint64_t packed = UsualTime(field))
        return packed;
    const std::string_view text = FieldText(field, ListRecord::CreatedSize);
    if (text.empty())
        return 0;
    // The key index * 2 + which keeps a node's two times apart: node 7's modified time is key 15.
    oddTimes_[std::uint64_t{index} * 2 + which] = AddText(text);
    return NodeRecord::OddTime;
}

void RecordStore::EncodeTime(std::uint64_t time, std::uint32_t index, unsigned which,
                             std::uint8_t* field) const {
    if (time == 0)
        return;
    // A nonzero time without PackedTime is OddTime, whose text is found under the key DecodeTime
    // used.
    if (!(time & NodeRecord::PackedTime)) {
        PutText(Text(oddTimes_.at(std::uint64_t{index} * 2 + which)), field);
        return;
    }
    const unsigned parts[6] = {unsigned(time >> 17 & 31),   unsigned(time >> 22 & 15),
                               unsigned(time >> 26 & 8191), unsigned(time >> 12 & 31),
                               unsigned(time >> 6 & 63),    unsigned(time & 63)};
    // Digit by digit: exports spell out two times for every record.
    const auto put = [&](std::size_t at, unsigned value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            field[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>('0' + value % 10);
    };
    // The shape supplies the punctuation; put fills digits right to left, so 7 in two digits
    // writes '0','7', and four digits hold any year up to 8191.
    std::memcpy(field, TimeShape, TimeLength);
    put(0, parts[0], 2);
    put(3, parts[1], 2);
    put(6, parts[2], 4);
    put(11, parts[3], 2);
    put(14, parts[4], 2);
    put(17, parts[5], 2);
}

void RecordStore::EncodeTimes(const NodeRecord& record, std::uint8_t* created,
                              std::uint8_t* modified) const {
    // Record and node share an address, so the index comes from the node.
    const auto index =
        static_cast<std::uint32_t>(IndexOf(reinterpret_cast<const ListNode&>(record)));
    if (created)
        EncodeTime(record.Created40(), index, 0, created);
    if (modified)
        EncodeTime(record.Modified40(), index, 1, modified);
}

ListNode& RecordStore::Add(const ListRecord& raw, ListNode* parent, std::uint32_t depth) {
    const std::size_t index = count_;
    // Every NodesPerBlock nodes begin a new block; index 0 makes the first.
    if (index % NodesPerBlock == 0) {
        Grow(blocks_);
        // Raw storage: the pages of a block are touched as nodes arrive.
        auto* block = static_cast<Block*>(std::aligned_alloc(BlockBytes, BlockBytes));
        // Null from aligned_alloc becomes the same bad_alloc the other allocations here would
        // throw.
        if (!block)
            throw std::bad_alloc();
        block->store = this;
        block->first = index;
        blocks_.push_back(block);
    }
    // The node is built in place in the raw block; blocks never move, so pointers to nodes stay
    // valid.
    ListNode* node = new (&Node(index)) ListNode{};
    ++count_;
    node->Parent = parent;
    // With a first record of Level 5 at depth 2, levelBase_ is 3 and Encode writes back 3 + depth;
    // unsigned arithmetic lets a base below zero wrap and return.
    const std::uint8_t* bytes = raw.Raw.data();
    // The first record sets the root's Level, whatever its depth: a store of
    // search matches starts anywhere in the tree.
    if (index == 0)
        levelBase_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw.Level()) - depth);

    NodeRecord& record = node->Record;
    record.position_ = static_cast<std::uint32_t>(index);
    // A comment goes into comments_ only when non-empty, and HasComment says whether to look
    // there.
    record.name_ = AddText(FieldText(bytes + ListRecord::NameOffset, ListRecord::NameSize));
    const std::string_view comment =
        FieldText(bytes + ListRecord::CommentOffset, ListRecord::CommentSize);
    if (!comment.empty()) {
        comments_.emplace(static_cast<std::uint32_t>(index), AddText(comment));
        record.flags_ |= NodeRecord::HasComment;
    }
    const std::uint64_t created =
        DecodeTime(bytes + ListRecord::CreatedOffset, static_cast<std::uint32_t>(index), 0);
    const std::uint64_t modified =
        DecodeTime(bytes + ListRecord::ModifiedOffset, static_cast<std::uint32_t>(index), 1);
    // The 40-bit times are split into 32 low and 8 high bits to keep NodeRecord at 40 bytes.
    record.createdLow_ = static_cast<std::uint32_t>(created);
    record.createdHigh_ = static_cast<std::uint8_t>(created >> 32);
    record.modifiedLow_ = static_cast<std::uint32_t>(modified);
    record.modifiedHigh_ = static_cast<std::uint8_t>(modified >> 32);
    record.kind_ = bytes[ListRecord::KindOffset];
    record.attributes_ = bytes[ListRecord::AttributesOffset];
    record.strikeOut_ = bytes[ListRecord::StrikeOutOffset];
    record.mark_ = bytes[ListRecord::MarkOffset];
    record.markedBelow_ = Int32At(bytes + ListRecord::MarkedBelowOffset);
    // A size that EncodeExtended would not write back the same is kept as
    // its bytes, so it shows and encodes exactly as stored.
    const std::uint8_t* size = bytes + ListRecord::SizeOffset;
    const std::optional<std::uint64_t> count = ExtendedToCount(size);
    std::uint8_t again[ListRecord::SizeSize];
    // Counts at or above OddSize would be read as the flag, so they take the text path even when
    // they round-trip.
    if (count && *count < NodeRecord::OddSize) {
        EncodeExtended(*count, again);
        if (std::memcmp(again, size, sizeof again) == 0) {
            record.size_ = *count;
            return *node;
        }
    }
    // The raw size bytes are kept as text with OddSize set, and SizeBytes copies them back
    // unchanged.
    record.size_ =
        NodeRecord::OddSize | AddText({reinterpret_cast<const char*>(size), ListRecord::SizeSize});
    return *node;
}

std::string_view RecordStore::CommentOf(const NodeRecord& record) const {
    if (!(record.flags_ & NodeRecord::HasComment))
        return {};
    const auto& node = reinterpret_cast<const ListNode&>(record);
    return Text(comments_.at(static_cast<std::uint32_t>(IndexOf(node))));
}

void RecordStore::SetComment(NodeRecord& record, std::string_view bytes) {
    const auto index =
        static_cast<std::uint32_t>(IndexOf(reinterpret_cast<const ListNode&>(record)));
    // Cut to one less than the field so Encode leaves a terminating zero; an empty comment gives 0
    // and removes any stored one.
    const std::uint64_t text = AddText(bytes.substr(0, ListRecord::CommentSize - 1));
    if (text != 0) {
        comments_[index] = text;
        record.flags_ |= NodeRecord::HasComment;
    } else if (record.flags_ & NodeRecord::HasComment) {
        comments_.erase(index);
        record.flags_ &= static_cast<std::uint8_t>(~NodeRecord::HasComment);
    }
    // CommentSet stays even after a removal, so Patch clears the field of the bytes it patches.
    record.flags_ |= NodeRecord::CommentSet;
}

// Writes only what can change onto otherwise unchanged record bytes: mark, marked-below count, and
// name or comment when they were set.
void RecordStore::Patch(const NodeRecord& record, std::uint8_t* out) const {
    out[ListRecord::MarkOffset] = record.mark_;
    PutInt32(record.markedBelow_, out + ListRecord::MarkedBelowOffset);
    if (record.flags_ & NodeRecord::NameSet)
        PutField(Text(record.name_), out + ListRecord::NameOffset, ListRecord::NameSize);
    if (record.flags_ & NodeRecord::CommentSet)
        PutField(CommentOf(record), out + ListRecord::CommentOffset, ListRecord::CommentSize);
}

void RecordStore::Encode(const NodeRecord& record, std::uint32_t depth, std::size_t children,
                         std::uint8_t* out) const {
    // Starting from zeros ends every text field in a zero and leaves absent texts empty.
    std::memset(out, 0, ListRecord::Bytes);
    PutText(Text(record.name_), out + ListRecord::NameOffset);
    PutText(CommentOf(record), out + ListRecord::CommentOffset);
    EncodeTimes(record, out + ListRecord::CreatedOffset, out + ListRecord::ModifiedOffset);
    out[ListRecord::KindOffset] = record.kind_;
    out[ListRecord::AttributesOffset] = record.attributes_;
    const auto size = record.SizeBytes();
    std::memcpy(out + ListRecord::SizeOffset, size.data(), size.size());
    out[ListRecord::StrikeOutOffset] = record.strikeOut_;
    out[ListRecord::MarkOffset] = record.mark_;
    PutInt32(record.markedBelow_, out + ListRecord::MarkedBelowOffset);
    // The inverse of Add's base: levelBase_ + depth gives each record its Level back.
    PutInt32(static_cast<std::int32_t>(static_cast<std::uint32_t>(levelBase_) + depth),
             out + ListRecord::LevelOffset);
    // Stored as children minus one, so a leaf gets -1 by wrap-around and 3 children give 2.
    PutInt32(static_cast<std::int32_t>(static_cast<std::uint32_t>(children) - 1u),
             out + ListRecord::LastChildIndexOffset);
}

ListRecord RecordStore::Bytes(const NodeRecord& record) const {
    const auto& node = reinterpret_cast<const ListNode&>(record);
    // Depth counts the parents walked up until a node with none.
    std::uint32_t depth = 0;
    for (const ListNode* up = node.Parent; up; up = up->Parent)
        ++depth;
    ListRecord bytes;
    Encode(record, depth, node.Children.size(), bytes.Raw.data());
    return bytes;
}

std::span<ListNode*> RecordStore::KeepChildren(std::span<ListNode* const> children) {
    if (children.empty())
        return {};
    ListNode** at;
    // A list longer than an eighth of a shared block gets an array of exactly its size; shorter
    // lists share blocks of ChildBlockSize.
    if (children.size() > ChildBlockSize / 8) {
        Grow(childBlocks_);
        childBlocks_.emplace_back(new ListNode*[children.size()]);
        at = childBlocks_.back().get();
    } else {
        // A new block abandons the old one's remaining room, less than this list and so under an
        // eighth of a block.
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
    // ListReader reuses its children_ vector for later lists, so the pointers are copied into
    // storage owned by the store.
    std::copy(children.begin(), children.end(), at);
    return {at, children.size()};
}

static_assert(sizeof(NodeRecord) == 40 && sizeof(ListNode) == 64,
              "a node of a list of millions costs what its fields do");
// Standard layout makes a node's first member share its address, which the casts from NodeRecord
// to ListNode rely on.
static_assert(std::is_standard_layout_v<ListNode>, "a record is at its node's address");

// NodeRecord reads through its store. A record is the first member of its
// node, so the node's address is the record's.

const RecordStore& NodeRecord::Store() const {
    return RecordStore::Of(reinterpret_cast<const ListNode&>(*this));
}
RecordStore& NodeRecord::Store() {
    return RecordStore::Of(reinterpret_cast<const ListNode&>(*this));
}

std::string_view NodeRecord::Name() const {
    return Store().Text(name_);
}
std::string_view NodeRecord::Comment() const {
    return Store().CommentOf(*this);
}

std::string NodeRecord::Created() const {
    std::uint8_t field[ListRecord::CreatedSize] = {};
    Store().EncodeTimes(*this, field, nullptr);
    // The field starts zeroed and a usual time fills 19 bytes, so the text ends at the zero after
    // them; no time gives an empty string.
    return {reinterpret_cast<const char*>(field), TextLength(field, sizeof field)};
}

std::string NodeRecord::Modified() const {
    std::uint8_t field[ListRecord::ModifiedSize] = {};
    Store().EncodeTimes(*this, nullptr, field);
    return {reinterpret_cast<const char*>(field), TextLength(field, sizeof field)};
}

void NodeRecord::SetName(std::string_view bytes) {
    // Cut to leave room for a terminator; NameSet makes Patch rewrite the name field.
    name_ = Store().AddText(bytes.substr(0, ListRecord::NameSize - 1));
    flags_ |= NameSet;
}

void NodeRecord::SetComment(std::string_view bytes) {
    Store().SetComment(*this, bytes);
}

std::array<std::uint8_t, ListRecord::SizeSize> NodeRecord::SizeBytes() const {
    std::array<std::uint8_t, ListRecord::SizeSize> bytes{};
    // An odd size returns the exact bytes stored, capped at the field size; a count is encoded
    // afresh.
    if (size_ & OddSize) {
        const std::string_view kept = Store().Text(size_ & ~OddSize);
        std::memcpy(bytes.data(), kept.data(), std::min(kept.size(), bytes.size()));
    } else {
        EncodeExtended(size_, bytes.data());
    }
    return bytes;
}

std::optional<std::uint64_t> NodeRecord::ByteCount() const {
    // Only sizes that EncodeExtended writes back the same are kept as counts.
    if (!(size_ & OddSize))
        return size_;
    // An odd size is decoded from its stored bytes, so this is empty whenever ExtendedToCount
    // gives nothing for them.
    return ExtendedToCount(SizeBytes().data());
}

ListRecord NodeRecord::Bytes() const {
    return Store().Bytes(*this);
}

} // namespace dk

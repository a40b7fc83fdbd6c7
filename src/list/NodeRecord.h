#pragma once

#include "list/ListRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dk {

class RecordStore;

// The record of one node of a loaded tree, decoded into the fields the
// program reads and nothing else: names and unusual times sit in the
// store's text pool, comments in a table beside it (most records have none).
// The bytes of the record the program does not read (after a text's end,
// Reserved, Level, LastChildIndex) stay in the list file; a save takes them
// back from there. It lives inside its node and reads like the pointer it
// replaces: node->Record->Name(), *node->Record.
class NodeRecord {
public:
    const NodeRecord* operator->() const { return this; }
    NodeRecord* operator->() { return this; }
    const NodeRecord& operator*() const { return *this; }
    NodeRecord& operator*() { return *this; }

    // Texts end at their first zero byte, or fill the whole field.
    std::string_view Name() const;
    std::string_view Comment() const;
    // The times as stored; most are kept as digits and spelled out here.
    std::string Created() const;
    std::string Modified() const;
    bool HasName() const { return (name_ & TextLengthMask) != 0; }

    // As ListRecord's: the whole field is cleared, then at most its size less
    // one byte copied in.
    void SetName(std::string_view bytes);
    void SetComment(std::string_view bytes);

    char Kind() const { return static_cast<char>(kind_); }
    bool IsFolder() const { return kind_ == KindFolder; }
    std::uint8_t Attributes() const { return attributes_; }
    bool IsDamaged() const { return (attributes_ & attr::Damaged) != 0; }
    std::uint8_t StrikeOut() const { return strikeOut_; }

    std::uint8_t Mark() const { return mark_; }
    void SetMark(std::uint8_t value) {
        flags_ |= value != mark_ ? Changed : 0;
        mark_ = value;
    }
    std::int32_t MarkedBelow() const { return markedBelow_; }
    void SetMarkedBelow(std::int32_t value) {
        flags_ |= value != markedBelow_ ? Changed : 0;
        markedBelow_ = value;
    }

    // The 80-bit Size field as stored.
    std::array<std::uint8_t, ListRecord::SizeSize> SizeBytes() const;
    // The Size field as a whole byte count (ExtendedToCount of SizeBytes),
    // without spelling the field out for the usual sizes; nothing when it
    // holds no whole byte count.
    std::optional<std::uint64_t> ByteCount() const;
    // The record as its fields give it, every byte they do not hold cleared:
    // what a save writes when the list file no longer has the record.
    ListRecord Bytes() const;

    // Where the record stands in the list file's data (0 for the root):
    // the place a save takes its unread bytes from.
    std::uint32_t Position() const { return position_; }
    // Whether the program changed a field the file holds otherwise.
    bool IsChanged() const { return (flags_ & (Changed | NameSet | CommentSet)) != 0; }

    // Bits 0-8 of a text reference hold the length (0 to 256), the rest the
    // position in the text pool; 0 is the empty text.
    static constexpr std::uint64_t TextLengthBits = 9;
    static constexpr std::uint64_t TextLengthMask = (1u << TextLengthBits) - 1;
    // Times take 40 bits: 0 is the empty text; with PackedTime, the fields
    // of "DD.MM.YYYY HH:MM:SS" (a year below 8192, every other field within
    // its calendar range); OddTime: any other text, kept in the store's
    // table of odd times.
    static constexpr std::uint64_t PackedTime = 1ull << 39;
    static constexpr std::uint64_t OddTime = 1;
    // A size with this bit is a text reference to the field's 10 bytes: a
    // size that is no whole byte count, or not written the one usual way.
    static constexpr std::uint64_t OddSize = 1ull << 63;

private:
    friend class RecordStore;

    enum Flag : std::uint8_t {
        Changed = 1,    // Mark or MarkedBelow differ from the file's
        NameSet = 2,    // the whole Name field is the text here
        CommentSet = 4, // the whole Comment field is the text here
        HasComment = 8, // the store's comment table has an entry
    };

    const RecordStore& Store() const;
    RecordStore& Store();

    std::uint64_t Created40() const { return createdLow_ | std::uint64_t{createdHigh_} << 32; }
    std::uint64_t Modified40() const { return modifiedLow_ | std::uint64_t{modifiedHigh_} << 32; }

    // Laid out so that a record takes 40 bytes and a node 64.
    std::uint64_t name_ = 0;
    std::uint64_t size_ = 0;
    std::int32_t markedBelow_ = 0;
    std::uint32_t position_ = 0;
    std::uint32_t createdLow_ = 0;
    std::uint32_t modifiedLow_ = 0;
    std::uint8_t createdHigh_ = 0;
    std::uint8_t modifiedHigh_ = 0;
    std::uint8_t kind_ = 0;
    std::uint8_t attributes_ = 0;
    std::uint8_t strikeOut_ = 0;
    std::uint8_t mark_ = 0;
    std::uint8_t flags_ = 0;
};

} // namespace dk

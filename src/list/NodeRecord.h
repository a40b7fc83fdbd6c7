#pragma once

#include "list/ListRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dk {

class RecordStore;

// The record of one node of a loaded tree, decoded: the fields the program
// reads, with names, comments and unusual times in the store's text pool.
// Bytes a record carries beyond these fields are kept by the store apart,
// so saving gives back the record as it was read except where it was changed.
// It lives inside its node and reads like the pointer it replaces:
// node->Record->Name(), *node->Record.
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
    void SetMark(std::uint8_t value) { mark_ = value; }
    std::int32_t MarkedBelow() const { return markedBelow_; }
    void SetMarkedBelow(std::int32_t value) { markedBelow_ = value; }

    // The 80-bit Size field as stored.
    std::array<std::uint8_t, ListRecord::SizeSize> SizeBytes() const;
    // Children the record declared when it was read.
    std::uint32_t DeclaredChildren() const;
    // The 600 bytes a save writes for this record now.
    ListRecord Bytes() const;

    // Where the record's texts and kept bytes are.
    const RecordStore* Store() const { return store_; }

    // Bits 0-8 of a text reference hold the length (0 to 256), the rest the
    // position in the text pool; 0 is the empty text.
    static constexpr std::uint64_t TextLengthBits = 9;
    static constexpr std::uint64_t TextLengthMask = (1u << TextLengthBits) - 1;
    // A time with this bit is the 14 digits of "DD.MM.YYYY HH:MM:SS", four
    // bits each; without it, a text reference.
    static constexpr std::uint64_t DigitsTime = 1ull << 63;

private:
    friend class RecordStore;

    enum Flag : std::uint8_t {
        KeptBytes = 1,   // the store keeps the record's bytes as read
        NameSet = 2,     // changed since it was read
        CommentSet = 4,
    };

    RecordStore* store_ = nullptr;
    std::uint64_t name_ = 0;
    std::uint64_t comment_ = 0;
    std::uint64_t created_ = 0;
    std::uint64_t modified_ = 0;
    std::uint64_t size_ = 0; // the byte count, unless the bytes are kept
    std::int32_t markedBelow_ = 0;
    std::uint32_t index_ = 0; // position in the list data
    std::uint8_t kind_ = 0;
    std::uint8_t attributes_ = 0;
    std::uint8_t strikeOut_ = 0;
    std::uint8_t mark_ = 0;
    std::uint8_t flags_ = 0;
};

} // namespace dk

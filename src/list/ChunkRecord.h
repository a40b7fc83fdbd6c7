#pragma once

#include "list/ListSource.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace dk {

// How a list this program saved is cut: its data in chunks of a fixed size
// (the last one shorter), each compressed on its own into a part of the one
// deflate stream that ends on a byte boundary. Recorded in an extra field of
// the entry, which other ZIP readers skip, so a later save can copy the
// compressed bytes of every chunk whose records did not change.
struct ChunkRecord {
    // "DK", a header ID of no registered use.
    static constexpr std::uint16_t FieldId = 0x4B44;

    struct Chunk {
        std::uint32_t Packed = 0; // compressed bytes
        std::uint32_t Crc = 0;    // CRC-32 of its data
    };
    std::uint32_t ChunkBytes = 0;
    std::uint64_t Size = 0; // the whole data's
    std::vector<Chunk> Chunks;

    // The field's data; empty when it would not fit in a field.
    std::vector<std::uint8_t> Encode() const;
    // The record in `field`, when it is well formed and adds up to `entry`
    // (sizes, chunk count, the CRCs combined); otherwise none. Whether the
    // compressed bytes really are what it says is only known by inflating
    // them, which the save does before it copies any.
    static std::optional<ChunkRecord> Decode(std::span<const std::uint8_t> field,
                                             const EntryFacts& entry);
};

} // namespace dk

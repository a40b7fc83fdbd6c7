/*
 * Encodes and decodes the chunk record kept in the list entry's extra field. The layout is a
 * version byte, the chunk size in 4 bytes and the data size in 8 bytes, then 4 bytes of compressed
 * size and 4 of CRC per chunk, all little-endian. Decode accepts a field only when the chunk count
 * follows from the sizes and the summed compressed sizes and combined CRCs equal the entry's own.
 */
#include "list/ChunkRecord.h"

#include <zlib.h>

namespace dk {
namespace {

constexpr std::uint8_t Version = 1;
// Version, ChunkBytes and Size: 13 bytes, so three chunks make 13 + 3 * 8 = 37 bytes.
constexpr std::size_t HeadBytes = 1 + 4 + 8;
constexpr std::size_t ChunkEntryBytes = 8;
// A ZIP extra field's data length is a 16-bit value, which allows at most (65535 - 13) / 8 = 8190
// chunks.
constexpr std::size_t MaxFieldBytes = 0xFFFF;

void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    // Writes the low byte first, so Put(out, 0x0102, 2) appends 02 then 01.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t Get(const std::uint8_t* in, int bytes) {
    std::uint64_t value = 0;
    // Reads from the highest byte down, which undoes Put: bytes 02 01 give 0x0102.
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | in[i];
    return value;
}

} // namespace

std::vector<std::uint8_t> ChunkRecord::Encode() const {
    std::vector<std::uint8_t> out;
    // A record too long for one field encodes as empty, which Decode would reject as shorter than
    // HeadBytes.
    if (HeadBytes + Chunks.size() * ChunkEntryBytes > MaxFieldBytes)
        return out;
    out.reserve(HeadBytes + Chunks.size() * ChunkEntryBytes);
    out.push_back(Version);
    Put(out, ChunkBytes, 4);
    Put(out, Size, 8);
    for (const Chunk& chunk : Chunks) {
        Put(out, chunk.Packed, 4);
        Put(out, chunk.Crc, 4);
    }
    return out;
}

std::optional<ChunkRecord> ChunkRecord::Decode(std::span<const std::uint8_t> field,
                                               const EntryFacts& entry) {
    if (field.size() < HeadBytes || field[0] != Version ||
        (field.size() - HeadBytes) % ChunkEntryBytes != 0)
        return std::nullopt;
    ChunkRecord record;
    record.ChunkBytes = static_cast<std::uint32_t>(Get(field.data() + 1, 4));
    record.Size = Get(field.data() + 5, 8);
    const std::size_t count = (field.size() - HeadBytes) / ChunkEntryBytes;
    // A ChunkBytes of zero would divide by zero below; a Size other than the entry's cannot
    // describe this data.
    if (record.ChunkBytes == 0 || record.Size != entry.Size || count == 0)
        return std::nullopt;
    // Every chunk but the last is full, and the last holds something unless
    // the data is empty.
    const std::uint64_t expected =
        record.Size == 0 ? 1 : (record.Size + record.ChunkBytes - 1) / record.ChunkBytes;
    // The count must be the ceiling of Size over ChunkBytes: Size 10 with ChunkBytes 4 needs 3
    // chunks. An empty entry has exactly one empty chunk.
    if (count != expected)
        return std::nullopt;
    std::uint64_t packed = 0;
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* at = field.data() + HeadBytes + i * ChunkEntryBytes;
        Chunk chunk{static_cast<std::uint32_t>(Get(at, 4)),
                    static_cast<std::uint32_t>(Get(at + 4, 4))};
        // Every chunk holds at least some compressed bytes, even an empty last one, since its
        // deflate data is never zero bytes long.
        if (chunk.Packed == 0)
            return std::nullopt;
        packed += chunk.Packed;
        const std::uint64_t size =
            i + 1 < count ? record.ChunkBytes
                          : record.Size - (count - 1) * std::uint64_t{record.ChunkBytes};
        // crc32_combine64 gives the CRC of two pieces joined from their CRCs and the second
        // piece's length, so combining every chunk in order must give the whole entry's CRC.
        crc = i == 0 ? chunk.Crc
                     : static_cast<std::uint32_t>(
                           crc32_combine64(crc, chunk.Crc, static_cast<z_off64_t>(size)));
        record.Chunks.push_back(chunk);
    }
    // The sum cannot overflow, since a field holds at most 8190 chunks of 32-bit sizes.
    if (packed != entry.PackedSize || crc != entry.Crc)
        return std::nullopt;
    return record;
}

} // namespace dk

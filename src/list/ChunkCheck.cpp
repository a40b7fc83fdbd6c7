/*
 * Inflates a chunked list entry chunk by chunk and checks every chunk against its ChunkRecord
 * entry while the data streams to a PieceOut. Each chunk gets a freshly reset raw-deflate state
 * and only its own compressed bytes, read through libzip. Its output is capped at the chunk's
 * size, then checked for trailing data, for where the stream ends, for its length and for its CRC.
 * The CRC of each passing chunk's compressed bytes is collected in inflation.packedCrcs. The first
 * failure stops the whole pump.
 */
#include "list/ChunkCheck.h"

#include "list/PosixFiles.h"

#include <algorithm>
#include <isa-l/crc.h>

namespace dk {

Outcome PumpChunks(Inflation& inflation, PieceOut& out) {
    const ChunkRecord& record = *inflation.chunks;
    inflate_state* state = inflation.state.get();
    const auto lies = [] { return Fail(ContainerCode::ChunksMisrecorded); };
    for (std::size_t k = 0; k < record.Chunks.size(); ++k) {
        const bool last = k + 1 == record.Chunks.size();
        const std::uint64_t size =
            last ? record.Size - k * std::uint64_t{record.ChunkBytes} : record.ChunkBytes;
        std::uint64_t fed = 0, produced = 0;
        std::uint32_t crc = 0, packedCrc = 0;
        // The reset carries no history over from the previous chunk. ISAL_DEFLATE means raw
        // deflate with no zlib or gzip wrapper.
        isal_inflate_reset(state);
        state->crc_flag = ISAL_DEFLATE;
        // The next piece of the chunk's compressed bytes, never past its end.
        const auto feed = [&] {
            const zip_int64_t n =
                zip_fread(inflation.entry.get(), inflation.input.get(),
                          std::min<std::uint64_t>(CopyChunk, record.Chunks[k].Packed - fed));
            // Zero or an error from zip_fread counts as data ending early.
            if (n <= 0)
                return false;
            fed += static_cast<std::uint64_t>(n);
            // This CRC covers the compressed bytes, unlike crc, which covers the inflated output.
            packedCrc =
                crc32_gzip_refl(packedCrc, inflation.input.get(), static_cast<std::uint64_t>(n));
            state->next_in = inflation.input.get();
            state->avail_in = static_cast<std::uint32_t>(n);
            return true;
        };
        const auto endsEarly = [] {
            return Fail(ContainerCode::EntryCorrupt, "compressed data ends early");
        };
        for (;;) {
            // Input is fed only when the previous piece is used up and the chunk has compressed
            // bytes left.
            if (state->avail_in == 0 && fed < record.Chunks[k].Packed && !feed())
                return endsEarly();
            if (produced == size)
                break;
            const std::span<std::uint8_t> space = out.Space();
            // An empty space means the receiver wants no more, which is reported as Stopped, not
            // as damage.
            if (space.empty())
                return Fail(ContainerCode::Stopped);
            // Room is capped at what the chunk still owes, so inflation never writes past the
            // chunk's size into the next one's data.
            const auto room =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(space.size(), size - produced));
            state->next_out = space.data();
            state->avail_out = room;
            const std::uint32_t inBefore = state->avail_in;
            if (isal_inflate(state) != ISAL_DECOMP_OK)
                return lies();
            const std::size_t n = room - state->avail_out;
            crc = crc32_gzip_refl(crc, space.data(), n);
            produced += n;
            out.Commit(n);
            // A pass that neither produced output nor consumed input cannot progress; the chunk is
            // short of its recorded size.
            if (n == 0 && state->avail_in == inBefore)
                return lies(); // stuck short of the chunk's size
        }
        // Nothing more may come out of the chunk, and it ends where it should.
        std::uint8_t extra = 0;
        // The drain runs until every compressed byte is fed and taken in. A one-byte output buffer
        // catches any data beyond the recorded size: if that byte is filled (avail_out reaches 0),
        // the chunk holds more than the record says.
        while (fed < record.Chunks[k].Packed || state->avail_in > 0) {
            if (state->avail_in == 0 && !feed())
                return endsEarly();
            state->next_out = &extra;
            state->avail_out = 1;
            const std::uint32_t inBefore = state->avail_in;
            if (isal_inflate(state) != ISAL_DECOMP_OK || state->avail_out == 0)
                return lies();
            // No input taken in this pass means the inflater has stopped here, so the check below
            // decides whether the bytes left over are acceptable.
            if (state->avail_in == inBefore)
                break;
        }
        // The last chunk must reach the final block. Any other chunk must have used all its input,
        // hold no bits that were read but not used (so it ends on a byte boundary), and be waiting
        // for a new block header.
        const bool ended = last ? state->block_state == ISAL_BLOCK_FINISH
                                : state->avail_in == 0 && state->read_in_length == 0 &&
                                      state->block_state == ISAL_BLOCK_NEW_HDR;
        // fed must equal Packed exactly, and the output CRC must match the record.
        if (!ended || fed != record.Chunks[k].Packed || crc != record.Chunks[k].Crc)
            return lies();
        // Only chunks that passed add an entry, so the list holds one CRC per checked chunk, in
        // chunk order.
        inflation.packedCrcs.push_back(packedCrc);
    }
    return {};
}

} // namespace dk

/*
 * Opens an archive's entry and pumps its decompressed bytes into a PieceOut. OpenEntry checks the
 * recorded sizes, chooses a path and fills an Inflation. The raw deflate path feeds stored bytes
 * to ISA-L. Any other method is read decompressed through libzip. PumpDeflated or PumpStreamed
 * then take that Inflation: they ask the receiver for Space, fill it, and Commit what was
 * produced. Both end with Stopped as soon as Space comes back empty.
 */
#include "list/EntryInflation.h"

#include "list/ListUnpacking.h"
#include "list/PosixFiles.h"

#include <algorithm>
#include <isa-l/crc.h>
#include <new>

namespace dk {

Outcome OpenEntry(zip_t* archive, const zip_stat_t& st, std::uint64_t archiveSize,
                  Inflation& inflation) {
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
        return Fail(ContainerCode::EntryCorrupt, "the entry's sizes are unknown");
    if (st.comp_size > archiveSize)
        return Fail(ContainerCode::EntryCorrupt, "compressed size beyond the end of the file");
    const std::int32_t method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : ZIP_CM_STORE;
    // For example, stored data with comp_size 10 may declare at most 11 bytes, and deflate data
    // with comp_size 100 may declare at most 101 × 1032 = 104,232 bytes.
    if (st.size > (st.comp_size + 1) * MaxExpansion(method))
        return Fail(ContainerCode::EntryTooLarge);
    // Without a recorded method, the entry is treated as stored and read through libzip.
    inflation.raw = (st.valid & ZIP_STAT_COMP_METHOD) && method == ZIP_CM_DEFLATE;
    inflation.packed = st.comp_size;
    inflation.size = st.size;
    // Only the ISA-L path compares a CRC itself, and only when the archive recorded one.
    inflation.checkCrc = inflation.raw && (st.valid & ZIP_STAT_CRC);
    inflation.crc = st.crc;
    if (inflation.raw) {
        inflation.input.reset(new (std::nothrow) std::uint8_t[CopyChunk]);
        inflation.state.reset(new (std::nothrow) inflate_state);
        if (!inflation.input || !inflation.state)
            return Fail(ContainerCode::OutOfMemory);
        isal_inflate_init(inflation.state.get());
        // ISAL_DEFLATE makes ISA-L expect a bare deflate stream with no gzip or zlib wrapper. That
        // is what ZIP_FL_COMPRESSED hands back.
        inflation.state->crc_flag = ISAL_DEFLATE;
    }
    inflation.entry.reset(zip_fopen_index(archive, 0, inflation.raw ? ZIP_FL_COMPRESSED : 0));
    if (!inflation.entry) {
        // Known libzip codes map to container codes. Any other code counts as corrupt, with
        // libzip's text as the detail.
        const int code = zip_error_code_zip(zip_get_error(archive));
        if (code == ZIP_ER_COMPNOTSUPP)
            return Fail(ContainerCode::EntryUnsupported);
        if (code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD)
            return Fail(ContainerCode::EntryEncrypted);
        if (code == ZIP_ER_MEMORY)
            return Fail(ContainerCode::OutOfMemory);
        return Fail(ContainerCode::EntryCorrupt, zip_strerror(archive));
    }
    return {};
}

Outcome PumpDeflated(Inflation& inflation, PieceOut& out) {
    inflate_state* state = inflation.state.get();
    std::uint64_t read = 0, total = 0;
    std::uint32_t crc = 0;
    for (;;) {
        // A new compressed piece is read only once the last one is used up, and never beyond
        // comp_size.
        if (state->avail_in == 0 && read < inflation.packed) {
            const zip_int64_t n =
                zip_fread(inflation.entry.get(), inflation.input.get(),
                          std::min<std::uint64_t>(CopyChunk, inflation.packed - read));
            if (n <= 0)
                return Fail(ContainerCode::EntryCorrupt, "compressed data ends early");
            read += static_cast<std::uint64_t>(n);
            state->next_in = inflation.input.get();
            state->avail_in = static_cast<std::uint32_t>(n);
        }
        // Taken before inflating, so the stall check below knows whether this round had any input
        // to work on.
        const bool inputLeft = state->avail_in > 0;
        const std::span<std::uint8_t> space = out.Space();
        if (space.empty())
            return Fail(ContainerCode::Stopped);
        state->next_out = space.data();
        state->avail_out = static_cast<std::uint32_t>(space.size());
        if (isal_inflate(state) != ISAL_DECOMP_OK)
            return Fail(ContainerCode::EntryCorrupt, "the data does not inflate");
        const std::size_t produced = space.size() - state->avail_out;
        total += produced;
        // Fails as soon as the output passes the declared size, instead of after the whole stream.
        if (total > inflation.size)
            return Fail(ContainerCode::EntryCorrupt, "the data runs past its declared size");
        // The inflater sets the pace of an open: ISA-L's CRC takes less than
        // half the time of libdeflate's, on a piece that is still in cache.
        crc = crc32_gzip_refl(crc, space.data(), produced);
        // Commit runs even for zero bytes, so a receiver that lent a buffer in Space gets it back.
        out.Commit(produced);
        // The final deflate block has been decoded. Compressed bytes after it are not read.
        if (state->block_state == ISAL_BLOCK_FINISH)
            break;
        // This round had no output, started with no input, and there is nothing left to read. The
        // stream stopped before its final block, and looping again would spin forever.
        if (produced == 0 && !inputLeft && read >= inflation.packed)
            return Fail(ContainerCode::EntryCorrupt, "compressed data ends early");
    }
    // For example, a declared size of 1000 with the final block reached after 900 bytes: the
    // stream is complete but short.
    if (total != inflation.size)
        return Fail(ContainerCode::EntryCorrupt, "the data does not inflate to its declared size");
    if (inflation.checkCrc && crc != inflation.crc)
        return Fail(ContainerCode::EntryCorrupt, "CRC mismatch");
    return {};
}

Outcome PumpStreamed(Inflation& inflation, PieceOut& out) {
    std::uint64_t total = 0;
    for (;;) {
        const std::span<std::uint8_t> space = out.Space();
        if (space.empty())
            return Fail(ContainerCode::Stopped);
        // One byte more than declared is enough to know the stream runs past it.
        const std::uint64_t room = inflation.size + 1 - total;
        // Reading at most `room` bytes means a stream longer than declared gives at most one extra
        // byte. For example, size 5 with total 5 leaves room 1.
        const zip_int64_t n = zip_fread(inflation.entry.get(), space.data(),
                                        std::min<std::uint64_t>(space.size(), room));
        // A negative count is a failure reported by libzip, and libzip's message becomes the
        // detail.
        if (n < 0)
            return Fail(ContainerCode::EntryCorrupt,
                        zip_error_strerror(zip_file_get_error(inflation.entry.get())));
        total += static_cast<std::uint64_t>(n);
        if (total > inflation.size)
            return Fail(ContainerCode::EntryCorrupt, "the data runs past its declared size");
        // On the last round this commits zero bytes, which hands the empty buffer back before the
        // loop ends.
        out.Commit(static_cast<std::size_t>(n));
        if (n == 0)
            break;
    }
    if (total != inflation.size)
        return Fail(ContainerCode::EntryCorrupt, "the data does not have its declared size");
    return {};
}

} // namespace dk

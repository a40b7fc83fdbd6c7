#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace dk {

// Raw deflate data, possibly in several pieces that together form one valid
// deflate stream.
struct DeflatedData {
    struct Piece {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size = 0;
    };
    std::vector<Piece> pieces;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0; // bytes before compression
    std::uint32_t crc = 0;  // CRC-32 of those bytes
    bool ok = false;        // false: out of memory, or cancelled
    bool cancelled = false; // the progress callback asked to stop
};

// Told on the calling thread each time a part of the data is compressed, with
// the bytes of input done so far; returns false to stop the compression.
using DeflateProgress = std::function<bool(std::uint64_t doneBytes)>;

// Compresses `data` as one raw deflate stream at `level` (libdeflate's scale),
// using up to `threads` cores: the data is cut into chunks that are
// compressed independently, and every chunk but the last is turned into a
// non-final part of the stream (its last block's final bit cleared and an
// empty stored block appended to reach a byte boundary), so the pieces
// concatenate into a single stream any inflater reads. The chunks are small
// enough that the caller hears of progress often and can stop at any time.
DeflatedData ParallelDeflate(std::span<const std::uint8_t> data, int level, unsigned threads,
                             const DeflateProgress& progress = {});

} // namespace dk

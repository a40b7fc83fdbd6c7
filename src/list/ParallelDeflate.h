#pragma once

#include "list/DataOutput.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace dk {

// Raw deflate data, possibly in several pieces that together form one valid
// deflate stream.
struct DeflatedData {
    struct Piece {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size = 0;
    };
    std::vector<Piece> pieces; // empty when a PieceSink took them
    // Each chunk's compressed size and CRC, in order.
    struct Chunk {
        std::uint64_t packed = 0;
        std::uint32_t crc = 0;       // of its data
        std::uint32_t packedCrc = 0; // of its compressed bytes
    };
    std::vector<Chunk> chunks;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0; // bytes before compression
    std::uint32_t crc = 0;  // CRC-32 of those bytes
    bool ok = false;        // false: out of memory, or cancelled
    bool cancelled = false; // the progress callback asked to stop
};

// Told on the calling thread each time a part of the data is compressed, with
// the bytes of input done so far; returns false to stop the compression.
using DeflateProgress = std::function<bool(std::uint64_t doneBytes)>;

// Takes the compressed stream piece by piece, in order, on the writing
// thread; false stops the compression (a write failed).
using PieceSink = std::function<bool(std::span<const std::uint8_t> piece)>;

// Compresses `data` as one raw deflate stream at `level` (libdeflate's scale),
// using up to `threads` cores: the data is cut into chunks that are
// compressed independently, and every chunk but the last is turned into a
// non-final part of the stream (its last block's final bit cleared and an
// empty stored block appended to reach a byte boundary), so the pieces
// concatenate into a single stream any inflater reads. The chunks are small
// enough that the caller hears of progress often and can stop at any time.
DeflatedData ParallelDeflate(std::span<const std::uint8_t> data, int level, unsigned threads,
                             const DeflateProgress& progress = {});

// The same compression for data that arrives piece by piece: what is written
// gathers in a chunk, each full chunk goes to a worker, and writing waits
// while every worker is busy and one more chunk waits for them. So the data
// is never all in memory: a few chunks of it are, and, unless a PieceSink
// takes them as they come, the compressed pieces. Progress is told on the
// writing thread, while it writes or waits.
class DeflateStream final : public DataOutput {
public:
    // Every chunk holds this much data, the last one less. Each chunk
    // restarts the 32 KiB dictionary, which costs nothing measurable at this
    // size, and one chunk takes a core a fraction of a second at level 9:
    // progress moves, and a cancel is heard, that often.
    static constexpr std::size_t ChunkBytes = 4u << 20;

    DeflateStream(int level, unsigned threads, DeflateProgress progress = {}, PieceSink sink = {});
    ~DeflateStream() override;
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    // False once the progress asked to stop or memory ran out.
    bool Write(const void* bytes, std::size_t size) override;
    // Puts a chunk compressed before, by a stream like this one, in the place
    // of the next `size` bytes of data: only where a chunk starts, and a
    // `final` one (its last block final) only as the last of the stream.
    bool WritePacked(std::span<const std::uint8_t> packed, std::size_t size, std::uint32_t crc,
                     bool final);
    // Bytes of data so far.
    std::uint64_t Written() const { return totalBytes_; }
    // Compresses the rest and hands over the stream.
    DeflatedData Finish();

private:
    struct Job {
        std::size_t index;
        std::unique_ptr<std::uint8_t[]> input;
        std::size_t size;
        bool last;
    };
    struct Done {
        DeflatedData::Piece piece;
        std::size_t size = 0;
        std::uint32_t crc = 0;
        bool ok = false;
        bool finished = false;
    };

    bool Submit(bool last);
    void Work();
    // Passes news of finished chunks on, and the finished pieces that are
    // next in order; false when the user stops or the sink fails.
    bool Tell(std::unique_lock<std::mutex>& lock);
    void Stop();

    const int level_;
    const DeflateProgress progress_;
    const PieceSink sink_;
    DeflatedData out_;        // what has left the stream in order
    std::size_t emitted_ = 0; // chunks that left; results_ starts with the next
    bool sinkFailed_ = false;
    bool finalWritten_ = false; // the last chunk was copied, final block and all
    std::unique_ptr<std::uint8_t[]> current_;
    std::size_t currentSize_ = 0;
    std::size_t submitted_ = 0;
    std::uint64_t totalBytes_ = 0;
    bool failed_ = false;
    bool cancelled_ = false;

    std::mutex mutex_;
    std::condition_variable workToDo_, workDone_;
    std::deque<Job> jobs_;
    std::vector<std::unique_ptr<std::uint8_t[]>> spare_;
    std::deque<Done> results_;
    std::size_t finished_ = 0, told_ = 0;
    std::uint64_t finishedBytes_ = 0;
    std::size_t maxWaiting_ = 1;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

} // namespace dk

#include "list/ParallelDeflate.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <libdeflate.h>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <zlib.h>

namespace dk {
namespace {

struct Chunk {
    std::span<const std::uint8_t> input;
    DeflatedData::Piece piece;
    std::uint32_t crc = 0;
    bool ok = false;
};

// Where the final block of a complete raw deflate stream starts and where the
// stream ends, in bits from its first byte. zlib's Z_BLOCK mode stops at
// every block boundary and tells how many bits of the last byte it read are
// still unused, which is all it takes to locate the boundaries.
bool FindFinalBlock(const std::uint8_t* stream, std::size_t size, std::uint64_t& finalHeader,
                    std::uint64_t& end) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        return false;
    z.next_in = const_cast<std::uint8_t*>(stream);
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    std::size_t fed = z.avail_in;
    std::vector<std::uint8_t> sink(1 << 16);
    finalHeader = 0; // the first block starts at bit 0
    end = 0;
    bool ok = false;
    for (;;) {
        if (z.avail_in == 0 && fed < size) {
            const std::size_t more = std::min<std::size_t>(size - fed, 1u << 30);
            z.next_in = const_cast<std::uint8_t*>(stream + fed);
            z.avail_in = static_cast<uInt>(more);
            fed += more;
        }
        z.next_out = sink.data();
        z.avail_out = static_cast<uInt>(sink.size());
        const int status = inflate(&z, Z_BLOCK);
        const std::uint64_t consumed = fed - z.avail_in;
        const std::uint64_t bit = consumed * 8 - static_cast<unsigned>(z.data_type & 7);
        if (status == Z_STREAM_END) {
            ok = end != 0;
            break;
        }
        if (status != Z_OK && status != Z_BUF_ERROR)
            break;
        if (status == Z_BUF_ERROR && z.avail_in == 0 && fed >= size)
            break; // the stream ended without a final block
        // At a boundary, bit 64 tells whether the block just ended was the
        // final one; if not, the next block may be. (At the stream's end
        // zlib skips to a byte boundary, so the end is taken here.)
        if (z.data_type & 128) {
            if (z.data_type & 64)
                end = bit;
            else
                finalHeader = bit;
        }
    }
    inflateEnd(&z);
    return ok;
}

// Clears the final bit of the last block and appends an empty stored block
// (3 header bits, padding to a byte, LEN 0, NLEN 0xFFFF), so that another
// stream can follow byte-aligned.
bool MakeNonFinal(DeflatedData::Piece& piece) {
    std::uint64_t finalHeader = 0, end = 0;
    if (!FindFinalBlock(piece.bytes.get(), piece.size, finalHeader, end))
        return false;
    std::uint8_t* bytes = piece.bytes.get();
    bytes[finalHeader / 8] &= static_cast<std::uint8_t>(~(1u << (finalHeader % 8)));
    const std::size_t headerEnd = static_cast<std::size_t>((end + 3 + 7) / 8);
    // The bits from `end` on become the stored block's zero header and padding.
    if (end % 8 != 0)
        bytes[end / 8] &= static_cast<std::uint8_t>((1u << (end % 8)) - 1);
    for (std::size_t i = (end + 7) / 8; i < headerEnd; ++i)
        bytes[i] = 0;
    static const std::uint8_t emptyStored[] = {0x00, 0x00, 0xFF, 0xFF};
    std::memcpy(bytes + headerEnd, emptyStored, sizeof emptyStored);
    piece.size = headerEnd + sizeof emptyStored;
    return true;
}

void Compress(Chunk& chunk, int level, bool last) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    if (!compressor)
        return;
    // Room for the stored block that MakeNonFinal may append. Pages of the
    // bound that deflate never reaches are never touched.
    const std::size_t bound =
        libdeflate_deflate_compress_bound(compressor, chunk.input.size()) + 16;
    chunk.piece.bytes.reset(new (std::nothrow) std::uint8_t[bound]);
    if (chunk.piece.bytes) {
        chunk.piece.size =
            libdeflate_deflate_compress(compressor, chunk.input.data(), chunk.input.size(),
                                        chunk.piece.bytes.get(), bound - 16);
        chunk.ok = chunk.piece.size != 0 && (last || MakeNonFinal(chunk.piece));
    }
    libdeflate_free_compressor(compressor);
    chunk.crc =
        static_cast<std::uint32_t>(libdeflate_crc32(0, chunk.input.data(), chunk.input.size()));
}

} // namespace

DeflatedData ParallelDeflate(std::span<const std::uint8_t> data, int level, unsigned threads,
                             const DeflateProgress& progress) {
    DeflateStream stream(level, threads, progress);
    stream.Write(data.data(), data.size());
    return stream.Finish();
}

DeflateStream::DeflateStream(int level, unsigned threads, DeflateProgress progress, PieceSink sink)
    : level_(level), progress_(std::move(progress)), sink_(std::move(sink)) {
    out_.ok = true;
    const unsigned wanted = std::max(1u, threads);
    for (unsigned i = 0; i < wanted; ++i) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break; // no more threads to be had: fewer do the work
        }
    }
    // One chunk waits for each worker, so none of them waits for the writer.
    maxWaiting_ = std::max<std::size_t>(1, workers_.size());
}

DeflateStream::~DeflateStream() {
    Stop();
}

void DeflateStream::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
        jobs_.clear();
    }
    workToDo_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}

void DeflateStream::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        workToDo_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
        if (jobs_.empty())
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        Chunk chunk;
        chunk.input = {job.input.get(), job.size};
        Compress(chunk, level_, job.last);
        lock.lock();
        Done& done = results_[job.index - emitted_];
        done.piece = std::move(chunk.piece);
        done.size = job.size;
        done.crc = chunk.crc;
        done.ok = chunk.ok;
        done.finished = true;
        spare_.push_back(std::move(job.input));
        ++finished_;
        finishedBytes_ += job.size;
        workDone_.notify_all();
    }
}

bool DeflateStream::Tell(std::unique_lock<std::mutex>& lock) {
    if (finished_ == told_)
        return true;
    told_ = finished_;
    // Pieces leave in order as soon as all before them have, so only the
    // chunks still being compressed wait in memory.
    while (!results_.empty() && results_.front().finished) {
        Done done = std::move(results_.front());
        results_.pop_front();
        ++emitted_;
        out_.ok = out_.ok && done.ok;
        out_.crc = out_.chunks.empty()
                       ? done.crc
                       : static_cast<std::uint32_t>(crc32_combine64(
                             out_.crc, done.crc, static_cast<z_off64_t>(done.size)));
        out_.chunks.push_back({done.piece.size, done.crc,
                               done.ok ? static_cast<std::uint32_t>(libdeflate_crc32(
                                             0, done.piece.bytes.get(), done.piece.size))
                                       : 0u});
        out_.packedSize += done.piece.size;
        if (!done.ok)
            continue;
        if (!sink_) {
            out_.pieces.push_back(std::move(done.piece));
            continue;
        }
        lock.unlock();
        const bool taken = sink_({done.piece.bytes.get(), done.piece.size});
        lock.lock();
        if (!taken) {
            sinkFailed_ = true;
            return false;
        }
    }
    if (!progress_)
        return true;
    const std::uint64_t bytes = finishedBytes_;
    lock.unlock();
    const bool goOn = progress_(bytes);
    lock.lock();
    return goOn;
}

bool DeflateStream::WritePacked(std::span<const std::uint8_t> packed, std::size_t size,
                                std::uint32_t crc, bool final) {
    if (failed_ || cancelled_)
        return false;
    // A full chunk written before goes first: more data follows it.
    if (currentSize_ > 0 && !Submit(false)) {
        failed_ = !cancelled_;
        return false;
    }
    DeflatedData::Piece piece;
    piece.bytes.reset(new (std::nothrow) std::uint8_t[std::max<std::size_t>(packed.size(), 1)]);
    if (!piece.bytes) {
        failed_ = true;
        return false;
    }
    if (!packed.empty())
        std::memcpy(piece.bytes.get(), packed.data(), packed.size());
    piece.size = packed.size();
    totalBytes_ += size;
    std::unique_lock<std::mutex> lock(mutex_);
    // Copied chunks are ready at once, but leave only after the chunk being
    // compressed before them: no more of them wait than the compressed ones
    // may, or a later save would hold most of the list's compressed bytes.
    while (results_.size() > 2 * workers_.size() + 2) {
        if (!Tell(lock)) {
            cancelled_ = !sinkFailed_;
            failed_ = sinkFailed_;
            return false;
        }
        if (results_.size() <= 2 * workers_.size() + 2)
            break;
        workDone_.wait(lock, [&] { return finished_ > told_; });
    }
    ++submitted_;
    results_.push_back({std::move(piece), size, crc, true, true});
    ++finished_;
    finishedBytes_ += size;
    finalWritten_ = final;
    if (!Tell(lock)) {
        cancelled_ = !sinkFailed_;
        failed_ = sinkFailed_;
        return false;
    }
    return true;
}

bool DeflateStream::Submit(bool last) {
    std::unique_lock<std::mutex> lock(mutex_);
    results_.emplace_back();
    Job job{submitted_++, std::move(current_), currentSize_, last};
    currentSize_ = 0;
    if (workers_.empty()) {
        lock.unlock();
        Chunk chunk;
        chunk.input = {job.input.get(), job.size};
        Compress(chunk, level_, job.last);
        lock.lock();
        results_[job.index - emitted_] = {std::move(chunk.piece), job.size, chunk.crc, chunk.ok,
                                          true};
        spare_.push_back(std::move(job.input));
        ++finished_;
        finishedBytes_ += job.size;
    } else {
        jobs_.push_back(std::move(job));
        workToDo_.notify_one();
    }
    for (;;) {
        if (!Tell(lock)) {
            cancelled_ = !sinkFailed_;
            failed_ = sinkFailed_;
            return false;
        }
        if (jobs_.size() < maxWaiting_ || last)
            break;
        workDone_.wait(lock, [&] { return finished_ > told_; });
    }
    if (last)
        return true;
    if (!spare_.empty()) {
        current_ = std::move(spare_.back());
        spare_.pop_back();
        return true;
    }
    lock.unlock();
    current_.reset(new (std::nothrow) std::uint8_t[ChunkBytes]);
    return current_ != nullptr;
}

bool DeflateStream::Write(const void* bytes, std::size_t size) {
    if (failed_ || cancelled_)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        if (!current_) {
            current_.reset(new (std::nothrow) std::uint8_t[ChunkBytes]);
            if (!current_) {
                failed_ = true;
                return false;
            }
        }
        if (currentSize_ == ChunkBytes) {
            // A full chunk goes only when more data follows, so the last one
            // is known to be last.
            if (!Submit(false)) {
                failed_ = failed_ || !cancelled_;
                return false;
            }
            continue;
        }
        const std::size_t n = std::min(size, ChunkBytes - currentSize_);
        std::memcpy(current_.get() + currentSize_, p, n);
        currentSize_ += n;
        totalBytes_ += n;
        p += n;
        size -= n;
    }
    return true;
}

DeflatedData DeflateStream::Finish() {
    // A stream that ended with a final chunk copied from before has its last
    // block; any other ends with a chunk compressed here, empty or not.
    const bool needLast = !finalWritten_ || currentSize_ > 0;
    if (!failed_ && !cancelled_ && needLast) {
        if (finalWritten_)
            failed_ = true; // data after a final block: the caller's mistake
        else if (!current_)
            current_.reset(new (std::nothrow) std::uint8_t[1]);
        if (!current_)
            failed_ = true;
        else if (!failed_ && !Submit(true))
            failed_ = failed_ || !cancelled_;
    }
    if (!failed_ && !cancelled_) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (!Tell(lock)) {
                cancelled_ = !sinkFailed_;
                failed_ = sinkFailed_;
                break;
            }
            if (results_.empty())
                break;
            workDone_.wait(lock, [&] { return finished_ > told_; });
        }
    }
    Stop();
    DeflatedData result = std::move(out_);
    result.size = totalBytes_;
    if (cancelled_) {
        result.ok = false;
        result.cancelled = true;
        result.pieces.clear();
        return result;
    }
    if (failed_)
        result.ok = false;
    return result;
}

} // namespace dk

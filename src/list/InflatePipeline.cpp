/*
 * Drives an entry's decompression into a DataSink, either on the calling thread or on a second
 * thread while the calling thread delivers. Inflate opens the entry, calls sink.Begin with the
 * declared size, and runs Pump against one of two outputs. DirectOut has one buffer that is handed
 * to the sink inside Commit. PipedOut has four buffers that move between free_, filling_ and full_
 * under one mutex. When Take returns false, the next Space is empty and the pump ends with
 * Stopped.
 */
#include "list/InflatePipeline.h"

#include "list/ChunkCheck.h"
#include "list/PosixFiles.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <system_error>
#include <thread>

namespace dk {
namespace {

Outcome Pump(Inflation& inflation, PieceOut& out) {
    // Chunk checking comes before the other two paths. Inflate sets chunks only for raw deflate
    // entries.
    if (inflation.chunks)
        return PumpChunks(inflation, out);
    return inflation.raw ? PumpDeflated(inflation, out) : PumpStreamed(inflation, out);
}

// Pieces go straight to the receiver, on this thread.
class DirectOut final : public PieceOut {
public:
    explicit DirectOut(DataSink& sink) : sink_(sink) {}
    bool Make() {
        buffer_.reset(new (std::nothrow) std::uint8_t[CopyChunk]);
        return buffer_ != nullptr;
    }
    std::span<std::uint8_t> Space() override {
        if (stopped_)
            return {};
        return {buffer_.get(), CopyChunk};
    }
    void Commit(std::size_t size) override {
        // A refused piece makes every later Space empty, which ends the pump with Stopped.
        if (size > 0 && !sink_.Take({buffer_.get(), size}))
            stopped_ = true;
    }

private:
    DataSink& sink_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    bool stopped_ = false;
};

// Inflating on a thread of its own while this one hands the pieces to the
// receiver: on two cores reading the tree costs next to nothing on top of
// inflating. A few buffers go round between the two.
class PipedOut final : public PieceOut {
public:
    static constexpr std::size_t Buffers = 4;

    bool Make() {
        for (std::size_t i = 0; i < Buffers; ++i) {
            std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[CopyChunk]);
            if (!buffer)
                return false;
            free_.push_back(std::move(buffer));
        }
        return true;
    }

    // The inflating thread.
    std::span<std::uint8_t> Space() override {
        std::unique_lock<std::mutex> lock(mutex_);
        // Blocks while all four buffers are queued or with the receiver. It wakes when Deliver
        // returns a buffer or Stop is called.
        changed_.wait(lock, [&] { return stopped_ || !free_.empty(); });
        if (stopped_)
            return {};
        filling_ = std::move(free_.back());
        free_.pop_back();
        return {filling_.get(), CopyChunk};
    }
    void Commit(std::size_t size) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // A zero-size commit puts the buffer straight back in free_, so no empty piece is ever
        // queued.
        if (size > 0)
            full_.push_back({std::move(filling_), size});
        else
            free_.push_back(std::move(filling_));
        changed_.notify_all();
    }
    void Done(Outcome outcome) {
        std::lock_guard<std::mutex> lock(mutex_);
        outcome_ = std::move(outcome);
        done_ = true;
        changed_.notify_all();
    }

    // Any thread: the inflater gets no more room.
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

    // This thread: hands every piece over, then says how the inflating ended.
    Outcome Deliver(DataSink& sink) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // The loop ends only once done_ is set and full_ is empty, so every queued piece is
            // handled before outcome_ is read.
            changed_.wait(lock, [&] { return done_ || !full_.empty(); });
            if (full_.empty())
                break;
            Piece piece = std::move(full_.front());
            full_.pop_front();
            // Take runs without the lock so the inflater can keep filling buffers meanwhile. After
            // a stop, the remaining pieces skip Take, but their buffers still go back to free_.
            lock.unlock();
            const bool more = stopped_ || sink.Take({piece.bytes.get(), piece.size});
            lock.lock();
            free_.push_back(std::move(piece.bytes));
            if (!more)
                stopped_ = true;
            changed_.notify_all();
        }
        // The inflater may have finished before it heard of the stop.
        return stopped_ ? Fail(ContainerCode::Stopped) : outcome_;
    }

private:
    struct Piece {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<std::uint8_t[]>> free_;
    std::unique_ptr<std::uint8_t[]> filling_;
    std::deque<Piece> full_;
    Outcome outcome_;
    bool stopped_ = false;
    bool done_ = false;
};

} // namespace

Outcome Inflate(zip_t* archive, const zip_stat_t& st, std::uint64_t archiveSize, DataSink& sink,
                InflateOn where, std::optional<ChunkRecord> chunks,
                std::vector<std::uint32_t>& packedCrcs) {
    Inflation inflation;
    if (Outcome opened = OpenEntry(archive, st, archiveSize, inflation); !opened.Done())
        return opened;
    // Other methods ignore the chunk record, since only the ISA-L path can check chunks.
    if (inflation.raw)
        inflation.chunks = std::move(chunks);
    // packedCrcs is replaced only on success with a chunk record, so a failed pass leaves the
    // caller's vector unchanged.
    const auto checked = [&](Outcome outcome) {
        if (outcome.Done() && inflation.chunks)
            packedCrcs = std::move(inflation.packedCrcs);
        return outcome;
    };
    sink.Begin(inflation.size);
    // With one core a second thread would only add handoff cost, so the direct path runs instead.
    if (where == InflateOn::OwnThread && std::thread::hardware_concurrency() > 1) {
        PipedOut piped;
        if (!piped.Make())
            return Fail(ContainerCode::OutOfMemory);
        std::thread inflater;
        try {
            // If the thread cannot start, the system_error is swallowed and the direct path below
            // runs instead.
            inflater = std::thread([&] { piped.Done(Pump(inflation, piped)); });
        } catch (const std::system_error&) {
        }
        if (inflater.joinable()) {
            Outcome outcome;
            try {
                outcome = piped.Deliver(sink);
            } catch (...) {
                // The inflater must hear of it and end before anything it uses goes.
                piped.Stop();
                inflater.join();
                throw;
            }
            // Joined before returning, because the thread uses inflation and piped, which live in
            // this frame.
            inflater.join();
            return checked(std::move(outcome));
        }
    }
    DirectOut direct(sink);
    if (!direct.Make())
        return Fail(ContainerCode::OutOfMemory);
    // Here the sink's Take runs inside Commit on this thread, so a refusal is seen by the very
    // next Space.
    return checked(Pump(inflation, direct));
}

} // namespace dk

/*
 * Re-reads a list's data entry for a save, handing out the header and each record's bytes while
 * checking the entry against what the open found. In-memory data is served in place; from a file,
 * Advance slides the window held_ forward a chunk at a time, through ReadChunk when a usable chunk
 * record exists and ReadStream otherwise. Records that leave the window untaken go to the spill,
 * where Take finds them. Open comes first and Finish last, to check the whole entry; only the
 * first failure is kept, and reads after it return null, empty or false.
 */
#include "list/OriginalRecords.h"

#include "list/ParallelDeflate.h"
#include "list/RecordWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <new>
#include <string>
#include <unistd.h>
#include <zip.h>

namespace dk {
namespace {

// Compressed bytes read per zip_fread when the entry is inflated as one stream.
constexpr std::size_t InputPiece = 1 << 20;

// A chunk of 4 MiB deflates to a little more than itself at worst; a record
// that says more lies, and is not believed into an allocation.
std::size_t MostPacked(std::size_t chunkBytes) {
    // For a 4 MiB chunk (4194304 bytes) the limit is 4194304 + 524288 + 4096 = 4722688 bytes.
    return chunkBytes + chunkBytes / 8 + 4096;
}

} // namespace

OriginalRecords::OriginalRecords(const ListSource& source, const ChunkRecord* chunks,
                                 const std::vector<bool>* needed, std::size_t records)
    : source_(source), chunks_(chunks), needed_(needed), records_(records),
      chunkBytes_(chunks ? chunks->ChunkBytes : DeflateStream::ChunkBytes) {}

OriginalRecords::~OriginalRecords() {
    if (entry_)
        zip_fclose(entry_);
    if (archive_)
        zip_discard(archive_);
}

// Keeps only the first failure, and returns false so callers can return it directly.
bool OriginalRecords::Fail(Failure failure, std::string detail) {
    if (error_ == Failure::None) {
        error_ = failure;
        detail_ = std::move(detail);
    }
    return false;
}

std::uint64_t OriginalRecords::Start(std::uint32_t position) {
    // Computed in 64 bits so a large position times the record size cannot wrap.
    return HeaderBytes + std::uint64_t{position} * ListRecord::Bytes;
}

bool OriginalRecords::Open() {
    try {
        taken_.assign(records_, false);
        if (source_.Descriptor() < 0) {
            // Data in memory is held whole, from its first byte to its last.
            heldEnd_ = source_.Data().size();
            return true;
        }
        // Room for one chunk, the start of a record cut at the previous chunk's end, and the spare
        // byte ReadChunk uses to see a chunk run over.
        held_.resize(chunkBytes_ + ListRecord::Bytes + 1);
    } catch (const std::bad_alloc&) {
        return Fail(Failure::OutOfMemory);
    }
    // A description of the file of our own, so libzip's reading moves no
    // offset anybody else uses; the held descriptor itself where /proc is
    // not there.
    const int held = source_.Descriptor();
    int fd = ::open(("/proc/self/fd/" + std::to_string(held)).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fd = ::fcntl(held, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return Fail(Failure::Gone, std::strerror(errno));
    int code = 0;
    archive_ = zip_fdopen(fd, ZIP_RDONLY, &code);
    // zip_fdopen takes over the descriptor only when it succeeds, so here it is closed by hand.
    if (!archive_) {
        ::close(fd);
        return Fail(Failure::Gone, "the list file is no longer a ZIP archive");
    }
    const EntryFacts& facts = source_.Entry();
    zip_stat_t st;
    zip_stat_init(&st);
    // Exactly one entry whose sizes, method and, when libzip reports it, CRC match the open's; an
    // entry with no reported method counts as stored.
    if (zip_get_num_entries(archive_, 0) != 1 || zip_stat_index(archive_, 0, 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE) || st.size != facts.Size ||
        st.comp_size != facts.PackedSize || ((st.valid & ZIP_STAT_CRC) && st.crc != facts.Crc) ||
        ((st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : ZIP_CM_STORE) != facts.Method)
        return Fail(Failure::Gone, "the list file no longer holds the list that was read");
    raw_ = facts.Method == ZIP_CM_DEFLATE;
    // Per-chunk reading needs raw deflate and one packed CRC per recorded chunk; otherwise the
    // stream path is used and `needed` is not consulted.
    if (chunks_ && (!raw_ || facts.PackedCrcs.size() != chunks_->Chunks.size()))
        chunks_ = nullptr;
    // ZIP_FL_COMPRESSED yields the deflate bytes as stored, so they are CRC-checked and inflated
    // here.
    entry_ = zip_fopen_index(archive_, 0, raw_ ? ZIP_FL_COMPRESSED : 0);
    if (!entry_)
        return Fail(Failure::Gone, zip_strerror(archive_));
    if (raw_) {
        state_.reset(new (std::nothrow) inflate_state);
        if (!state_)
            return Fail(Failure::OutOfMemory);
        isal_inflate_init(state_.get());
        state_->crc_flag = ISAL_DEFLATE;
        try {
            input_.resize(InputPiece);
        } catch (const std::bad_alloc&) {
            return Fail(Failure::OutOfMemory);
        }
    }
    return Advance();
}

const std::uint8_t* OriginalRecords::Header() {
    if (error_ != Failure::None)
        return nullptr;
    // Fails once Advance has moved the window off the start, or when the data is shorter than the
    // header.
    if (heldStart_ != 0 || heldEnd_ < HeaderBytes) {
        Fail(Failure::Damaged, "the data ends inside its header");
        return nullptr;
    }
    return source_.Descriptor() < 0 ? source_.Data().data() : held_.data();
}

const std::uint8_t* OriginalRecords::Take(std::uint32_t position) {
    if (error_ != Failure::None || position >= records_)
        return nullptr;
    taken_[position] = true;
    const std::uint64_t start = Start(position), end = start + ListRecord::Bytes;
    // A record starting before the window was either spilled by Advance or lies in a skipped
    // chunk, whose records callers pass instead.
    if (start < heldStart_) {
        const std::uint8_t* spilled = spill_.Take(position);
        if (!spilled)
            Fail(Failure::SpillFailed, spill_.Detail());
        return spilled;
    }
    // If Advance failed for its own reason, that earlier failure is the one kept, not this one.
    while (end > heldEnd_)
        if (!Advance()) {
            Fail(Failure::Damaged, "the data ends before its last record");
            return nullptr;
        }
    if (source_.Descriptor() < 0)
        return source_.Data().data() + start;
    // Good only until the next Advance, which moves the held bytes to the front of held_.
    return held_.data() + (start - heldStart_);
}

std::span<const std::uint8_t> OriginalRecords::PackedChunk(std::size_t k) {
    // For k = 3, reading chunks 0 to 3 leaves nextChunk_ at 4, and packed_ then holds chunk 3; an
    // earlier chunk gives an empty span.
    while (error_ == Failure::None && nextChunk_ <= k && !streamEnded_)
        if (!Advance())
            return {};
    if (!chunks_ || error_ != Failure::None || nextChunk_ != k + 1)
        return {};
    return packed_;
}

bool OriginalRecords::Finish() {
    if (source_.Descriptor() < 0)
        return error_ == Failure::None;
    while (error_ == Failure::None && !streamEnded_)
        Advance();
    if (error_ != Failure::None)
        return false;
    // After the last chunk heldEnd_ is the data's total length, also when the final chunks were
    // skipped.
    if (heldEnd_ != source_.Entry().Size)
        return Fail(Failure::Damaged, "the data does not have the size it had");
    // Chunks were checked one by one, and the record's CRCs add up to the entry's.
    if (raw_ && !chunks_ && crc_ != source_.Entry().Crc)
        return Fail(Failure::Damaged, "CRC mismatch");
    return true;
}

// Moves what is held on by a chunk: the records it holds whole that nobody
// took yet go to the spill, the one cut at its end comes along.
bool OriginalRecords::Advance() {
    if (error_ != Failure::None)
        return false;
    if (source_.Descriptor() < 0 || streamEnded_)
        return false;
    // Each record now wholly inside the window is passed over; one still untaken goes to the spill
    // first.
    while (nextKept_ < records_ && Start(nextKept_) + ListRecord::Bytes <= heldEnd_) {
        if (!taken_[nextKept_] && Start(nextKept_) >= heldStart_) {
            const std::uint8_t* record = held_.data() + (Start(nextKept_) - heldStart_);
            if (!spill_.Put(nextKept_, record))
                return Fail(Failure::SpillFailed, spill_.Detail());
        }
        ++nextKept_;
    }
    // Keeps the start of a record cut at the window's end, e.g. 40 bytes for one starting 40 bytes
    // before it, or all of an incomplete header.
    std::uint64_t keepFrom = heldEnd_;
    if (nextKept_ < records_ && Start(nextKept_) < heldEnd_)
        keepFrom = std::max(Start(nextKept_), heldStart_);
    else if (heldEnd_ < HeaderBytes)
        keepFrom = heldStart_;
    const std::size_t kept = static_cast<std::size_t>(heldEnd_ - keepFrom);
    if (kept > 0)
        std::memmove(held_.data(), held_.data() + (keepFrom - heldStart_), kept);
    heldStart_ = keepFrom;
    std::size_t produced = 0;
    const std::size_t k = nextChunk_;
    // A chunk is skipped only with a chunk record and a false `needed` flag; chunks beyond the
    // vector's size are read.
    const bool skip = chunks_ && needed_ && k < needed_->size() && !(*needed_)[k];
    const bool ok = chunks_ ? ReadChunk(held_.data() + kept, held_.size() - kept, produced, skip)
                            : ReadStream(held_.data() + kept, chunkBytes_, produced);
    // Counted even when the read failed or was skipped.
    ++nextChunk_;
    if (ok && skip) {
        // Copied whole with its neighbours: none of its records is asked for,
        // not even one it shares with a neighbour.
        const std::uint64_t end =
            std::min<std::uint64_t>(std::uint64_t{nextChunk_} * chunkBytes_, chunks_->Size);
        // Skipping chunk 2 of 4 MiB chunks leaves an empty window at 12582912, dropping the
        // partial record kept before.
        heldStart_ = heldEnd_ = end;
        while (nextKept_ < records_ && Start(nextKept_) < end)
            ++nextKept_;
        return true;
    }
    heldEnd_ = heldStart_ + kept + produced;
    return ok;
}

bool OriginalRecords::ReadPacked(std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // zip_fread may return fewer bytes than asked; zero or an error before size is reached
        // means truncated data.
        const zip_int64_t n = zip_fread(entry_, out + done, size - done);
        if (n <= 0)
            return Fail(Failure::Damaged, "the compressed data ends early");
        done += static_cast<std::size_t>(n);
    }
    packedRead_ += size;
    return true;
}

// One chunk, inflated from its own first byte as a part of the stream that
// ends on a byte boundary (or, the last one, with the final block), to the
// size and CRC the record gives it.
bool OriginalRecords::ReadChunk(std::uint8_t* out, std::size_t room, std::size_t& produced,
                                bool skip) {
    const std::size_t k = nextChunk_;
    // Past the last recorded chunk the stream counts as ended, without a failure.
    if (k >= chunks_->Chunks.size()) {
        streamEnded_ = true;
        return false;
    }
    const ChunkRecord::Chunk& chunk = chunks_->Chunks[k];
    const bool last = k + 1 == chunks_->Chunks.size();
    // A 10000000-byte entry in 4 MiB chunks has a last chunk (k = 2) of 10000000 - 8388608 =
    // 1611392 bytes.
    const std::uint64_t size =
        last ? chunks_->Size - k * std::uint64_t{chunkBytes_} : std::uint64_t{chunkBytes_};
    if (chunk.Packed > MostPacked(chunkBytes_) || size > room - 1)
        return Fail(Failure::RecordLies, "a chunk is larger than chunks are");
    try {
        packed_.resize(chunk.Packed);
    } catch (const std::bad_alloc&) {
        return Fail(Failure::OutOfMemory);
    }
    if (!ReadPacked(packed_.data(), packed_.size()))
        return false;
    // Checked before the skip, since a skipped chunk's compressed bytes go into the save
    // unchanged.
    if (crc32_gzip_refl(0, packed_.data(), packed_.size()) != source_.Entry().PackedCrcs[k])
        return Fail(Failure::Damaged, "the list file's bytes are not the ones that were read");
    if (skip) {
        if (last)
            streamEnded_ = true;
        return true;
    }
    inflate_state* state = state_.get();
    // Reset for each chunk: a chunk must inflate from its own first byte, with no history from the
    // one before.
    isal_inflate_reset(state);
    state->crc_flag = ISAL_DEFLATE;
    state->next_in = packed_.data();
    state->avail_in = static_cast<std::uint32_t>(packed_.size());
    // One byte more than the chunk holds, to see it run over.
    state->next_out = out;
    state->avail_out = static_cast<std::uint32_t>(size + 1);
    while (state->avail_in > 0 && state->avail_out > 0 && state->block_state != ISAL_BLOCK_FINISH) {
        const std::uint32_t before = state->avail_in + state->avail_out;
        if (isal_inflate(state) != ISAL_DECOMP_OK)
            return Fail(Failure::RecordLies, "a chunk does not inflate on its own");
        if (state->avail_in + state->avail_out == before)
            break;
    }
    // produced counts the spare byte, so a chunk that runs over gives size + 1.
    produced = static_cast<std::size_t>(size + 1 - state->avail_out);
    // A chunk other than the last must stop exactly between blocks, with all input used and no
    // bits held; only the last may end with the final block.
    const bool ended = last ? state->block_state == ISAL_BLOCK_FINISH
                            : state->avail_in == 0 && state->read_in_length == 0 &&
                                  state->block_state == ISAL_BLOCK_NEW_HDR;
    if (produced != size || !ended)
        return Fail(Failure::RecordLies, "a chunk does not end where the record says");
    if (crc32_gzip_refl(0, out, produced) != chunk.Crc)
        return Fail(Failure::RecordLies, "a chunk's CRC is not the record's");
    if (last)
        streamEnded_ = true;
    return true;
}

// The next `room` bytes of the data as one stream, or what is left of it.
bool OriginalRecords::ReadStream(std::uint8_t* out, std::size_t room, std::size_t& produced) {
    produced = 0;
    const EntryFacts& facts = source_.Entry();
    if (!raw_) {
        while (produced < room) {
            const zip_int64_t n = zip_fread(entry_, out + produced, room - produced);
            if (n < 0)
                return Fail(Failure::Damaged, zip_error_strerror(zip_file_get_error(entry_)));
            if (n == 0) {
                streamEnded_ = true;
                break;
            }
            produced += static_cast<std::size_t>(n);
        }
        return true;
    }
    inflate_state* state = state_.get();
    while (produced < room && !streamEnded_) {
        // Input is refilled only once inflate has used all of it, capped by what is left of the
        // packed size.
        if (state->avail_in == 0 && packedRead_ < facts.PackedSize) {
            const std::size_t n = static_cast<std::size_t>(
                std::min<std::uint64_t>(InputPiece, facts.PackedSize - packedRead_));
            if (!ReadPacked(input_.data(), n))
                return false;
            state->next_in = input_.data();
            state->avail_in = static_cast<std::uint32_t>(n);
        }
        const bool inputLeft = state->avail_in > 0;
        state->next_out = out + produced;
        state->avail_out = static_cast<std::uint32_t>(room - produced);
        if (isal_inflate(state) != ISAL_DECOMP_OK)
            return Fail(Failure::Damaged, "the data does not inflate");
        const std::size_t n = room - produced - state->avail_out;
        // A running CRC over everything inflated, which Finish compares with the entry's.
        crc_ = crc32_gzip_refl(crc_, out + produced, n);
        produced += n;
        // heldEnd_ is still the offset where this output starts, since Advance updates it only
        // afterwards.
        if (heldEnd_ + produced > facts.Size)
            return Fail(Failure::Damaged, "the data runs past its size");
        if (state->block_state == ISAL_BLOCK_FINISH)
            streamEnded_ = true;
        else if (n == 0 && !inputLeft && packedRead_ >= facts.PackedSize)
            return Fail(Failure::Damaged, "the compressed data ends early");
    }
    return true;
}

} // namespace dk

#pragma once

#include "list/ChunkRecord.h"
#include "list/ListSource.h"
#include "list/RecordSpill.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct inflate_state;
struct zip;
struct zip_file;

namespace dk {

// The list data of a loaded list as its file holds it, read again for a
// save: the save takes every record's bytes from here and changes only what
// the program changed. The entry is inflated from the start a chunk at a
// time, and what is read is checked against what the open found: the
// entry's size and CRC, and, when a chunk record is given, every chunk on
// its own (inflated from its first byte, ending where the record says, with
// its size and CRC), and its compressed bytes against the CRC the open took
// of them. A chunk nobody needs the records of (it is copied whole, and so
// are its neighbours) is not inflated at all. Records asked for out of file
// order are held in a spill until they are asked for.
class OriginalRecords {
public:
    enum class Failure {
        None,
        Gone,       // the file no longer holds the entry that was read
        Damaged,    // its bytes do not inflate to what was read
        RecordLies, // a chunk is not what the chunk record says
        OutOfMemory,
        SpillFailed, // the reordered records could not be kept
    };

    // `records` is how many records the tree holds. With `chunks` (a record
    // the open checked), the entry is read chunk by chunk as recorded there,
    // and only the chunks `needed` marks are inflated; the vector may change
    // until the reading reaches a chunk.
    OriginalRecords(const ListSource& source, const ChunkRecord* chunks,
                    const std::vector<bool>* needed, std::size_t records);
    ~OriginalRecords();
    OriginalRecords(const OriginalRecords&) = delete;
    OriginalRecords& operator=(const OriginalRecords&) = delete;

    bool Open();
    // The 256 header bytes; first, before any record.
    const std::uint8_t* Header();
    // The record at `position` of the file's data; null on failure.
    const std::uint8_t* Take(std::uint32_t position);
    // The record at `position` will not be asked for: a copied chunk holds it.
    void Pass(std::uint32_t position) { taken_[position] = true; }
    // Reads on to chunk `k`; its compressed bytes when it is the one read
    // last and the chunk record told where it is, else nothing.
    std::span<const std::uint8_t> PackedChunk(std::size_t k);
    // Reads the rest, so the whole entry is checked.
    bool Finish();

    Failure Error() const { return error_; }
    const std::string& Detail() const { return detail_; }

private:
    bool Advance();
    bool ReadChunk(std::uint8_t* out, std::size_t room, std::size_t& produced, bool skip);
    bool ReadStream(std::uint8_t* out, std::size_t room, std::size_t& produced);
    bool ReadPacked(std::uint8_t* out, std::size_t size);
    bool Fail(Failure failure, std::string detail = {});
    static std::uint64_t Start(std::uint32_t position);

    const ListSource& source_;
    const ChunkRecord* chunks_;
    const std::vector<bool>* needed_;
    const std::size_t records_;
    std::size_t chunkBytes_;

    zip* archive_ = nullptr;
    zip_file* entry_ = nullptr;
    bool raw_ = false; // deflate, inflated here; otherwise libzip decodes
    std::unique_ptr<inflate_state> state_;
    std::vector<std::uint8_t> input_;
    std::uint64_t packedRead_ = 0;
    bool streamEnded_ = false;

    std::vector<std::uint8_t> held_; // data bytes [heldStart_, heldEnd_)
    std::uint64_t heldStart_ = 0, heldEnd_ = 0;
    std::size_t nextChunk_ = 0;        // the next chunk to read
    std::vector<std::uint8_t> packed_; // the compressed bytes of chunk nextChunk_ - 1
    std::uint32_t crc_ = 0;

    std::vector<bool> taken_;
    std::uint32_t nextKept_ = 0; // records before it were taken or spilled
    RecordSpill spill_;
    Failure error_ = Failure::None;
    std::string detail_;
};

} // namespace dk

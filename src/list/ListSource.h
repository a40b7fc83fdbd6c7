#pragma once

#include "list/ListFileStamp.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace dk {

// The list data's entry as the open found it: what a save checks the bytes
// it reads back against, and the chunk record a save of ours left in it.
struct EntryFacts {
    std::int32_t Method = 0;      // libzip's compression method
    std::uint64_t PackedSize = 0; // compressed bytes
    std::uint64_t Size = 0;       // list data bytes
    std::uint32_t Crc = 0;
    std::vector<std::uint8_t> ChunkRecord; // the extra field's data; empty when there is none
    // When the open checked every chunk against the record: the CRC of each
    // chunk's compressed bytes, which a save that copies them checks again.
    std::vector<std::uint32_t> PackedCrcs;
};

// Where the bytes of a loaded list that the program does not read live: the
// list file it was read from, held open from the open on, so a list that
// another program replaced by renaming still reads as it was; or, for list
// data that never was a file (tools, tests), the data itself.
class ListSource {
public:
    // Takes `descriptor`, which it closes.
    static std::shared_ptr<const ListSource> FromFile(int descriptor, const ListFileStamp& stamp,
                                                      EntryFacts entry);
    static std::shared_ptr<const ListSource> FromData(std::vector<std::uint8_t> data);
    ~ListSource();
    ListSource(const ListSource&) = delete;
    ListSource& operator=(const ListSource&) = delete;

    // The held file, or -1 for data.
    int Descriptor() const { return descriptor_; }
    const ListFileStamp& Stamp() const { return stamp_; }
    const EntryFacts& Entry() const { return entry_; }
    std::span<const std::uint8_t> Data() const { return data_; }

    // False when the held file was written over in place since it was
    // opened: the bytes there are no longer the ones that were read.
    bool Intact() const;

private:
    ListSource() = default;

    int descriptor_ = -1;
    ListFileStamp stamp_;
    EntryFacts entry_;
    std::vector<std::uint8_t> data_;
};

} // namespace dk

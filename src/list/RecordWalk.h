#pragma once

#include "list/ListRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dk {

constexpr std::size_t HeaderBytes = 256;

// Cuts list data, handed over in pieces of any size as it is inflated, into
// its 256-byte header and its records, and follows the tree the records
// form: the root, then every record below it in pre-order, each declaring
// its number of children. A subclass hears of each record with its depth,
// and of each record once all its children arrived. Bytes after the tree
// are ignored. The walk keeps one counter per level on the way down, so a
// chain as deep as the list is long is fine. Memory that cannot be had,
// here or in the subclass, stops the walk instead of throwing.
class RecordWalk {
public:
    virtual ~RecordWalk() = default;

    // False once the walk stopped: the rest of the data is not wanted.
    bool Feed(std::span<const std::uint8_t> bytes);
    // Whether it stopped, for want of memory.
    bool OutOfMemory() const { return stopped_; }

    bool HeaderComplete() const { return headerSize_ == HeaderBytes; }
    // The header up to its first zero byte.
    std::string HeaderText() const;
    // Whether the root and every record it declares below it arrived.
    bool TreeComplete() const { return complete_; }

protected:
    // `record` lies `depth` levels below the root (0: it is the root), a
    // child of the record last entered at depth - 1. False when what it
    // needs does not fit: the walk stops.
    virtual bool Enter(const ListRecord& record, std::uint32_t depth) = 0;
    // Every child of the record last entered at `depth` has arrived.
    virtual void Leave(std::uint32_t depth) { (void)depth; }

private:
    bool Take(const ListRecord& record);
    bool TakeAll(std::span<const std::uint8_t> bytes);

    std::array<std::uint8_t, HeaderBytes> header_{};
    std::size_t headerSize_ = 0;
    std::array<std::uint8_t, ListRecord::Bytes> partial_{}; // a record split between pieces
    std::size_t partialSize_ = 0;
    std::vector<std::uint32_t> pending_; // children still to come, per level on the way down
    bool started_ = false;
    bool complete_ = false;
    bool stopped_ = false;
};

} // namespace dk

#pragma once

#include "list/ChunkRecord.h"
#include "list/ContainerCodes.h"
#include "list/Result.h"

#include <cstddef>
#include <cstdint>
#include <isa-l/igzip_lib.h>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include <zip.h>

namespace dk {

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// How inflating ended, with what the library said when it said something.
using Outcome = Result<ContainerCode>;

inline Outcome Fail(ContainerCode code, std::string detail = {}) {
    return Outcome::Failed(code, std::move(detail));
}

// Where inflated data goes: a buffer to fill, then handed on.
class PieceOut {
public:
    virtual ~PieceOut() = default;
    // Room for the next piece; empty when the receiver wants no more.
    virtual std::span<std::uint8_t> Space() = 0;
    // The first `size` bytes of the last Space are the next piece.
    virtual void Commit(std::size_t size) = 0;
};

// One entry being inflated: everything that can be checked is checked and
// the entry is open before the first byte is inflated.
struct Inflation {
    Entry entry;
    bool raw = false; // a raw deflate stream, inflated here with ISA-L
    std::uint64_t packed = 0;
    std::uint64_t size = 0;
    bool checkCrc = false;
    std::uint32_t crc = 0;
    std::unique_ptr<std::uint8_t[]> input;
    std::unique_ptr<inflate_state> state;
    // Chunks to check one by one, and the CRCs of their compressed bytes.
    std::optional<ChunkRecord> chunks;
    std::vector<std::uint32_t> packedCrcs;
};

// The raw deflate stream is read and inflated by ISA-L (libzip inflates with
// zlib, which takes about four times as long); the CRC is checked here, as
// libzip does not see the data. Any other method goes through libzip, which
// inflates and checks the CRC. Either way the declared size is checked
// against what the method can produce before anything is read, and the
// stream is read no further than that size.
Outcome OpenEntry(zip_t* archive, const zip_stat_t& st, std::uint64_t archiveSize,
                  Inflation& inflation);

// The raw deflate stream inflated as one, by ISA-L.
Outcome PumpDeflated(Inflation& inflation, PieceOut& out);

// Any other method, inflated by libzip.
Outcome PumpStreamed(Inflation& inflation, PieceOut& out);

} // namespace dk

#pragma once

#include "list/ChunkRecord.h"
#include "list/EntryInflation.h"
#include "list/ListUnpacking.h"

#include <cstdint>
#include <optional>
#include <vector>
#include <zip.h>

namespace dk {

// Opens the archive's single entry and inflates it into `sink`, on the
// thread `where` asks for. With `chunks`, a deflated entry is inflated a
// chunk at a time, every chunk checked against them; once all of them held,
// `packedCrcs` gets the CRCs of their compressed bytes.
Outcome Inflate(zip_t* archive, const zip_stat_t& st, std::uint64_t archiveSize, DataSink& sink,
                InflateOn where, std::optional<ChunkRecord> chunks,
                std::vector<std::uint32_t>& packedCrcs);

} // namespace dk

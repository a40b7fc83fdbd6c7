#pragma once

#include "list/EntryInflation.h"

namespace dk {

// Each chunk inflated from its own first byte, fed exactly its compressed
// bytes: it must give exactly its size and CRC and end where the record
// says, on a byte boundary after its last block, and only the last chunk
// with the final block. What it gives is handed on as it comes; when a
// chunk fails, what was handed on is to be thrown away.
Outcome PumpChunks(Inflation& inflation, PieceOut& out);

} // namespace dk

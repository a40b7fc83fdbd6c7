#pragma once

#include "FuzzOutcome.h"

#include <cstddef>
#include <cstdint>

namespace dk::fuzz {

// `dklist scan` over a tree whose names come from the input. The first byte
// picks a code page; the rest, split at zero bytes, are paths below the
// tree, "/" between folders, a final "/" for a folder (empty names, "." and
// ".." are left out, longer ones cut to 255 bytes, at most 48 paths 6 deep).
// The tree is made in the fuzzers' private folder and scanned to a list
// file. Loaded: the code page is accepted and holds every name; refused:
// it is not, or some name lost characters on the way in.
FuzzOutcome FuzzScanNames(const std::uint8_t* data, std::size_t size);

} // namespace dk::fuzz

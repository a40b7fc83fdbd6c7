#pragma once

// What the fuzzers and the corpus replay run for one input: the input is
// opened as a list, the tree is walked and every folder listed, the list is
// saved to a second file and that file is opened again. Loaded: the input
// opened as a list.
#include "FuzzOutcome.h"

#include <cstddef>
#include <cstdint>

namespace dk::fuzz {

// The input is a whole list file (a ZIP archive).
FuzzOutcome FuzzListFile(const std::uint8_t* data, std::size_t size);

// The input is the list data (header and records); it is packed into a valid
// single-entry archive first, so mutations reach the record reader instead of
// failing the archive's CRC.
FuzzOutcome FuzzListData(const std::uint8_t* data, std::size_t size);

} // namespace dk::fuzz

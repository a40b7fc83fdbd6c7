#pragma once

#include "FuzzOutcome.h"

#include <cstddef>
#include <cstdint>

namespace dk::fuzz {

// The name mask and the search as you type against a plain reading of what
// they promise. The input picks a code page's upper-case table, a mask and
// names of any bytes; each name is tested alone, ending where its memory
// does, against folding both and looking for the mask; then lists are built
// of the names and the engine, on one and on two workers, must find for the
// mask and for filter queries what CollectMatches finds, folders first, in
// record order. Every input is Loaded.
FuzzOutcome FuzzNameSearch(const std::uint8_t* data, std::size_t size);

} // namespace dk::fuzz

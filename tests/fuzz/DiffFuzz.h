#pragma once

#include "FuzzEntry.h"

namespace dk::fuzz {

// The input is list data, optionally followed by PartSeparator and a second
// list's data. A list diffed with itself shows no difference, whatever marks
// and comments it has; two lists diffed both ways give the same differences
// in the same order, added and removed swapped; and DiffPathsFit tells
// exactly whether the differences' paths fit a limit.
FuzzOutcome FuzzListDiff(const std::uint8_t* data, std::size_t size);

} // namespace dk::fuzz

#pragma once

#include "FuzzEntry.h"

namespace dk::fuzz {

// The input is list data, optionally followed by PartSeparator and a second
// list's data. The duplicate search over the lists, run in its two passes as
// dklist runs it, must group exactly the files that share size and folded
// name with another, each file once, two or more to a group, in the promised
// order; and a list searched beside itself makes every file it compares a
// duplicate of its twin.
FuzzOutcome FuzzListDupes(const std::uint8_t* data, std::size_t size);

} // namespace dk::fuzz

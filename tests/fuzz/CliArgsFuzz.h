#pragma once

#include "FuzzOutcome.h"

#include <cstddef>
#include <cstdint>

namespace dk::fuzz {

// dklist's arguments: entry paths with NAME#N, and sizes. The input's first
// line is the argument; each further line is an entry of a list in
// Windows-1251, as blanks (its depth below the root), a kind ('D' a folder,
// 'F' a file, any other byte a kind of its own) and a UTF-8 name; at most 64
// entries. The argument is resolved as a path in that list and parsed as a
// size. Loaded: it names an entry or a size.
FuzzOutcome FuzzCliArgs(const std::uint8_t* data, std::size_t size);

} // namespace dk::fuzz

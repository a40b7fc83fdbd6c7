#pragma once

#include "FuzzOutcome.h"

#include <cstddef>
#include <cstdint>

namespace dk::fuzz {

// The text codec over other code pages than the default. The input's first
// byte picks a code page from a table of ones a list may be written in and
// ones that are refused; the rest is the bytes of a record's text in that
// code page and, read as UTF-8, a text typed for it. Loaded: the code page
// was accepted.
FuzzOutcome FuzzTextCodec(const std::uint8_t* data, std::size_t size);

} // namespace dk::fuzz

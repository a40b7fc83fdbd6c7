#pragma once

#include "FuzzOutcome.h"

#include <cstddef>
#include <cstdint>

namespace dk::fuzz {

// dklist's two output forms over a text of any bytes, as a path on disk may
// hold: a JSON line with the text as a key, a value and two halves in an
// array must be UTF-8, strict JSON, and give every byte back; the text as a
// tab-separated field must hold no TAB, LF or CR and read back as the text
// reads. Every text is written, so every input is Loaded.
FuzzOutcome FuzzJsonLine(const std::uint8_t* data, std::size_t size);

} // namespace dk::fuzz

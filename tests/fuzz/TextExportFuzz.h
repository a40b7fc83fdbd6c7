#pragma once

#include "FuzzEntry.h"

namespace dk::fuzz {

// The input is list data, optionally followed by PartSeparator and the
// settings of an export and a print (page and line sizes, character widths,
// where a write fails or the user cancels). The export must be one line per
// file the walk reaches, exactly as the export promises it, even when a
// write fails or the user cancels halfway; the print's lines must be the same
// files, laid out on pages each once, in order, split as promised, clear of
// the footer; and VisibleBytes must keep exactly the characters that start
// within its width.
FuzzOutcome FuzzTextExport(const std::uint8_t* data, std::size_t size);

} // namespace dk::fuzz

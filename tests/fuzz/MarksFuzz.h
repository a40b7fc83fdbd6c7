#pragma once

#include "FuzzEntry.h"

namespace dk::fuzz {

// The input is list data, optionally followed by PartSeparator and a script
// (make-check-seeds.sh spells it out): a code page, then mark commands on
// entries picked by number and comments typed from the script's bytes. After
// every step the marks and the counters of marked entries below each node
// must be what the commands do one entry at a time, worked out here by
// walking the tree; the same steps through SetSubtreeMark and
// AdjustMarkedBelow must agree. A comment must come out as the comment rules
// promise, within its field and as typed when the code page holds it; and a
// save must give back every mark and comment set, and every other byte of
// every record as it was read.
FuzzOutcome FuzzMarksComments(const std::uint8_t* data, std::size_t size);

} // namespace dk::fuzz

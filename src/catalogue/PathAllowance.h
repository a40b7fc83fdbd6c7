#pragma once

#include <cstdint>

namespace dk {

// The bytes of paths a command may spell out for lists of `records` records
// in all: 64 MiB, and 1 KiB more for each record. A path is as long as its
// entry is deep, so the paths below one chain of folders grow with the
// square of its length: a list of 100,000 folders each inside the one before
// would spell out tens of gigabytes. Lists of real trees stay far below
// 1 KiB of path per record on average, and the fixed part lets a small list
// show its few deep entries.
std::uint64_t PathBytesAllowed(std::uint64_t records);

} // namespace dk

#pragma once

#include <cstddef>

namespace dk {

// How many bytes the paths one command collects may take in all (the search's
// result paths, the print's lines): a quarter of the machine's memory. A path
// is as long as its entry is deep, so a hostile list made of one long chain
// would otherwise ask for memory that grows with the square of its length.
std::size_t DefaultPathBytesLimit();

} // namespace dk

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dk {

// A size as typed on a command line or in a query: bytes, or kibi-, mebi-,
// gibi- or tebibytes with a K, M, G or T (either case) right after the
// digits. Nothing when the text is anything else or the size does not fit
// in 64 bits.
std::optional<std::uint64_t> ParseByteCount(std::string_view text);

} // namespace dk

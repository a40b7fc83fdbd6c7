#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dk::cli {

// A size as typed after --min-size: bytes, or kibi-, mebi- or gibibytes with
// a K, M or G (either case) right after the digits. Nothing when the text
// is anything else or the size does not fit in 64 bits.
std::optional<std::uint64_t> ParseSize(std::string_view text);

} // namespace dk::cli

#pragma once

// Inputs that carry two things (two lists, or a list and what to do with it)
// hold them one after the other, split at the first PartSeparator, so seeds
// are made with cat and the list data seeds serve as they are.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace dk::fuzz {

constexpr std::string_view PartSeparator = "<dk-fuzz-part>";

struct InputParts {
    std::span<const std::uint8_t> First;
    std::optional<std::span<const std::uint8_t>> Second; // none without a separator
};

InputParts SplitInput(const std::uint8_t* data, std::size_t size);

} // namespace dk::fuzz

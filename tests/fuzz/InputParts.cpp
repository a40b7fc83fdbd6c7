#include "InputParts.h"

#include <cstring>

namespace dk::fuzz {

InputParts SplitInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    // memmem, which libFuzzer watches: the separator's bytes reach its
    // dictionary, so mutations make two-part inputs of one-part seeds.
    const void* found =
        size ? ::memmem(data, size, PartSeparator.data(), PartSeparator.size()) : nullptr;
    if (!found)
        return {input, std::nullopt};
    const auto at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - data);
    return {input.first(at), input.subspan(at + PartSeparator.size())};
}

} // namespace dk::fuzz

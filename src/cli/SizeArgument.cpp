/*
 * Parses a size argument: decimal digits, then at most one K, M or G suffix in either case, which
 * scales the number by 2^10, 2^20 or 2^30.
 */
#include "cli/SizeArgument.h"

#include <cctype>

namespace dk::cli {

std::optional<std::uint64_t> ParseSize(std::string_view text) {
    std::uint64_t value = 0;
    std::size_t i = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
        // The check guarantees value * 10 + digit fits in 64 bits. A digit that would push the
        // value past UINT64_MAX gives no result rather than a wrapped one.
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // No leading digit, as in an empty text, "K" or "+5", gives no result.
    if (i == 0)
        return std::nullopt;
    if (i == text.size())
        return value;
    // Anything after the first non-digit other than a single suffix character, as in "5KB", gives
    // no result.
    if (i + 1 != text.size())
        return std::nullopt;
    unsigned shift = 0;
    switch (std::toupper(static_cast<unsigned char>(text[i]))) {
    case 'K':
        shift = 10;
        break;
    case 'M':
        shift = 20;
        break;
    case 'G':
        shift = 30;
        break;
    default:
        return std::nullopt;
    }
    // The shift may not push bits out: "16G" is 16 << 30 = 17179869184, while a value above
    // UINT64_MAX >> 30 is refused.
    if (value > (UINT64_MAX >> shift))
        return std::nullopt;
    return value << shift;
}

} // namespace dk::cli

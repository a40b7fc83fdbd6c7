/*
 * Parses a decimal byte count with at most one binary suffix letter, rejecting overflow both while
 * reading digits and when shifting.
 */
#include "search/ByteCount.h"

namespace dk {

std::optional<std::uint64_t> ParseByteCount(std::string_view text) {
    std::uint64_t value = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Checked before multiplying, so value * 10 + digit never wraps.
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // Rejects text with no digits ("K") and text with more than one character after the digits
    // ("12KB").
    if (i == 0 || i + 1 < text.size())
        return std::nullopt;
    if (i == text.size())
        return value;
    unsigned shift = 0;
    switch (text[i]) {
    case 'K':
    case 'k':
        shift = 10;
        break;
    case 'M':
    case 'm':
        shift = 20;
        break;
    case 'G':
    case 'g':
        shift = 30;
        break;
    case 'T':
    case 't':
        shift = 40;
        break;
    default:
        return std::nullopt;
    }
    // A shift by 10 multiplies by 1024, so "16777216T" is rejected because it would need 65 bits.
    if (value > (UINT64_MAX >> shift))
        return std::nullopt;
    return value << shift;
}

} // namespace dk

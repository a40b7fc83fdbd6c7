/*
 * Decodes UTF-8 strictly: the lead byte gives the length, each continuation byte adds six bits,
 * and the value must be in its shortest form and a scalar value. Any failing sequence yields one
 * U+FFFD and the scan moves one byte on. IsWellFormedUtf8 runs the same scan and keeps only the
 * flag.
 */
#include "Utf8Check.h"

namespace dk::fuzz {

std::u32string StrictCodePoints(std::string_view text, bool* wellFormed) {
    std::u32string points;
    bool clean = true;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC0 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF8 ? 4
                                           : 0;
        // The lead keeps its low 7 - length bits: 0x1F for a two-byte lead, 0x07 for a four-byte
        // one.
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        bool good = length != 0 && at + length <= text.size();
        for (std::size_t k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[at + k]);
            good = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // The shortest form only, and only scalar values.
        static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        // For example, C0 80 decodes to 0, which is below Least[2] of 0x80, so that overlong form
        // is refused.
        good = good && c >= Least[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!good) {
            points.push_back(U'\uFFFD');
            clean = false;
            ++at;
            continue;
        }
        points.push_back(c);
        at += length;
    }
    if (wellFormed)
        *wellFormed = clean;
    return points;
}

bool IsWellFormedUtf8(std::string_view text) {
    bool wellFormed = false;
    StrictCodePoints(text, &wellFormed);
    return wellFormed;
}

} // namespace dk::fuzz

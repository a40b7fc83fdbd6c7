#include "search/NameMask.h"

#include <algorithm>
#include <bit>
#include <string.h> // memmem, which glibc and the BSDs have

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dk {

namespace {

// A Name holds at most 256 bytes; longer texts take the slower path.
constexpr std::size_t NameBuffer = 256;

// Masks up to this long are compared where they stand in the name, which
// spares folding the whole name: the test that runs on every keystroke over
// millions of names. A name of 256 bytes built to defeat it costs at most
// 16 times the linear search, which longer masks keep.
constexpr std::size_t ShortMask = 16;

void Fold(const char* in, std::size_t length, char* out, const ByteTable& upper) {
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<char>(upper[static_cast<unsigned char>(in[i])]);
}

} // namespace

void NormaliseMask(std::string& mask) {
    const std::size_t star = mask.find('*');
    if (star != std::string::npos)
        mask.erase(star, 1);
}

NameMask::NameMask(std::string_view mask, const ByteTable& upper)
    : folded_(mask.size(), '\0'), upper_(&upper) {
    Fold(mask.data(), mask.size(), folded_.data(), upper);
    if (folded_.empty())
        return;
    unsigned starts = 0;
    for (std::size_t b = 0; b < 256; ++b) {
        startsMask_[b] = upper[b] == static_cast<unsigned char>(folded_[0]);
        if (startsMask_[b] && starts < 2)
            startBytes_[starts] = static_cast<char>(b);
        starts += startsMask_[b] ? 1 : 0;
    }
    // A letter and its other case; a byte that folds to nothing but itself
    // is looked for twice.
    if (starts == 1)
        startBytes_[1] = startBytes_[0];
    twoStarts_ = starts <= 2;
}

bool NameMask::FitsAt(const unsigned char* bytes) const {
    const auto* mask = reinterpret_cast<const unsigned char*>(folded_.data());
    const ByteTable& upper = *upper_;
    std::size_t k = 1;
    while (k < folded_.size() && upper[bytes[k]] == mask[k])
        ++k;
    return k == folded_.size();
}

bool NameMask::Matches(std::string_view name) const {
    const std::size_t length = folded_.size();
    if (length == 0 || length > name.size())
        return false;
    if (length <= ShortMask) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
        const std::size_t last = name.size() - length; // the last place the mask can start
#if defined(__SSE2__)
        // Sixteen places at a time are tested for the mask's first byte. The
        // loads stay inside the name: the last one ends where the name does,
        // overlapping the one before it; a name of 8 to 15 bytes is loaded
        // as its first eight and its last eight.
        if (twoStarts_ && name.size() >= 8) {
            const __m128i one = _mm_set1_epi8(startBytes_[0]);
            const __m128i other = _mm_set1_epi8(startBytes_[1]);
            const auto starts = [&](__m128i block) {
                return static_cast<unsigned>(_mm_movemask_epi8(
                    _mm_or_si128(_mm_cmpeq_epi8(block, one), _mm_cmpeq_epi8(block, other))));
            };
            const auto fitsIn = [&](unsigned places, std::size_t from) {
                for (; places != 0; places &= places - 1)
                    if (FitsAt(bytes + from + static_cast<std::size_t>(std::countr_zero(places))))
                        return true;
                return false;
            };
            if (name.size() < 16) {
                const unsigned head =
                    starts(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes))) & 0xFF;
                const unsigned tail = starts(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(
                                          bytes + name.size() - 8))) &
                                      0xFF;
                return fitsIn((head | tail << (name.size() - 8)) & ((2u << last) - 1), 0);
            }
            for (std::size_t at = 0; at <= last;) {
                const std::size_t from = std::min(at, name.size() - 16);
                unsigned places =
                    starts(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from))) >>
                    (at - from);
                if (last - at < 15)
                    places &= (2u << (last - at)) - 1;
                if (fitsIn(places, at))
                    return true;
                at = from + 16;
            }
            return false;
        }
#endif
        for (std::size_t at = 0; at <= last; ++at)
            if (startsMask_[bytes[at]] && FitsAt(bytes + at))
                return true;
        return false;
    }
    // memmem is linear in the name whatever the mask, where a plain find can
    // compare the whole mask at every position.
    if (name.size() <= NameBuffer) {
        char buffer[NameBuffer];
        Fold(name.data(), name.size(), buffer, *upper_);
        return ::memmem(buffer, name.size(), folded_.data(), folded_.size()) != nullptr;
    }
    std::string folded(name.size(), '\0');
    Fold(name.data(), name.size(), folded.data(), *upper_);
    return ::memmem(folded.data(), folded.size(), folded_.data(), folded_.size()) != nullptr;
}

bool NameMatches(std::string_view name, std::string_view mask, const ByteTable& upper) {
    return NameMask(mask, upper).Matches(name);
}

const ByteTable& AsciiUpperTable() {
    static const ByteTable table = [] {
        ByteTable t{};
        for (int b = 0; b < 256; ++b)
            t[b] = static_cast<std::uint8_t>(b >= 'a' && b <= 'z' ? b - 32 : b);
        return t;
    }();
    return table;
}

} // namespace dk

/*
 * Checks ParseByteCount: digits with at most one unit letter K, M, G or T, in either case, give
 * that many times a power of 1024, and anything else, or a count past 64 bits, gives no value.
 */
#include "search/ByteCount.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

TEST(ByteCount, DigitsWithOneUnitThatFitIn64Bits) {
    // 16777215T is (2^24 − 1)·2^40, the largest T count that still fits, while 16777216T is
    // exactly 2^64 and overflows.
    const struct {
        const char* typed;
        std::optional<std::uint64_t> bytes;
    } cases[] = {
        {"0", 0},
        {"1536", 1536},
        {"1k", 1024},
        {"10M", 10u << 20},
        {"2g", std::uint64_t{2} << 30},
        {"3T", std::uint64_t{3} << 40},
        {"18446744073709551615", UINT64_MAX},
        {"16777215T", std::uint64_t{16777215} << 40},
        {"18446744073709551616", std::nullopt},
        {"16777216T", std::nullopt},
        {"", std::nullopt},
        {"K", std::nullopt},
        {"1KB", std::nullopt},
        {"1.5G", std::nullopt},
        {"-1", std::nullopt},
        {" 1", std::nullopt},
        {"1P", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseByteCount(c.typed), c.bytes) << c.typed;
}

} // namespace
} // namespace dk

#include "list/ExtendedSize.h"
#include "list/ListRecord.h"
#include "list/TextCodec.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace dk {
namespace {

TEST(ListRecord, FieldsSitAtTheirOffsetsLittleEndian) {
    ListRecord r;
    r.SetName("name");
    r.SetComment("note");
    r.SetCreated("01.02.2003");
    r.SetModified("04.05.2006");
    r.SetKind('D');
    r.SetAttributes(0x81);
    r.SetStrikeOut(1);
    r.SetMark(2);
    r.SetMarkedBelow(-2);
    r.SetLevel(0x01020304);
    r.SetLastChildIndex(-1);
    EXPECT_EQ(r.Raw[0], 'n');
    EXPECT_EQ(r.Raw[256], 'n');
    EXPECT_EQ(r.Raw[512], '0');
    EXPECT_EQ(r.Raw[540], '0');
    EXPECT_EQ(r.Raw[568], 'D');
    EXPECT_EQ(r.Raw[569], 0x81);
    EXPECT_EQ(r.Raw[586], 1);
    EXPECT_EQ(r.Raw[587], 2);
    EXPECT_EQ((std::array<int, 4>{r.Raw[588], r.Raw[589], r.Raw[590], r.Raw[591]}),
              (std::array<int, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ((std::array<int, 4>{r.Raw[592], r.Raw[593], r.Raw[594], r.Raw[595]}),
              (std::array<int, 4>{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(r.MarkedBelow(), -2);
    EXPECT_EQ(r.Level(), 0x01020304);
    EXPECT_EQ(r.LastChildIndex(), -1);
}

TEST(ListRecord, TextsEndAtTheFirstZeroOrFillTheField) {
    ListRecord r;
    r.Raw.fill('x');
    EXPECT_EQ(r.Name().size(), 256u) << "no terminator: the whole field";
    EXPECT_EQ(r.Created().size(), 28u);
    r.Raw[3] = 0;
    EXPECT_EQ(r.Name(), "xxx");
    r.SetComment(std::string(300, 'c'));
    EXPECT_EQ(r.Comment().size(), 255u) << "a set text keeps room for its terminator";
}

TEST(ListRecord, DeclaredChildren) {
    const std::pair<std::int32_t, std::uint32_t> cases[] = {
        {-1, 0}, {-5, 0}, {INT32_MIN, 0}, {0, 1}, {2, 3}, {INT32_MAX, 2147483648u}};
    for (const auto& [last, children] : cases) {
        ListRecord r;
        r.SetLastChildIndex(last);
        EXPECT_EQ(r.DeclaredChildren(), children) << last;
    }
}

// 1536 bytes as the x87 stores it: significand 0xC000000000000000, exponent
// 16383 + 10.
TEST(ExtendedSize, KnownEncoding) {
    std::array<std::uint8_t, 10> bytes{};
    EncodeExtended(1536, bytes.data());
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 10>{0, 0, 0, 0, 0, 0, 0, 0xC0, 0x09, 0x40}));
    EncodeExtended(0, bytes.data());
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 10>{}));
    EXPECT_TRUE(ExtendedIsZero(bytes.data()));
}

TEST(ExtendedSize, EveryWholeByteCountRoundTripsExactly) {
    std::vector<std::uint64_t> counts = {0,
                                         1,
                                         2,
                                         3,
                                         1023,
                                         1024,
                                         1536,
                                         (1ull << 53) + 1,
                                         (1ull << 63),
                                         (1ull << 63) + 1,
                                         UINT64_MAX - 1,
                                         UINT64_MAX};
    std::mt19937_64 random(7);
    for (int i = 0; i < 10000; ++i)
        counts.push_back(random() >> (random() % 64));
    for (const std::uint64_t count : counts) {
        std::array<std::uint8_t, 10> bytes{};
        EncodeExtended(count, bytes.data());
        ASSERT_EQ(ExtendedToCount(bytes.data()), count);
        EXPECT_EQ(ExtendedToDouble(bytes.data()), static_cast<double>(count));
    }
}

TEST(ExtendedSize, ValuesThatAreNoByteCount) {
    // -1536, 0.5, +infinity, a NaN.
    const std::array<std::uint8_t, 10> negative{0, 0, 0, 0, 0, 0, 0, 0xC0, 0x09, 0xC0};
    const std::array<std::uint8_t, 10> half{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F};
    const std::array<std::uint8_t, 10> infinity{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
    const std::array<std::uint8_t, 10> nan{0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
    EXPECT_FALSE(ExtendedToCount(negative.data()));
    EXPECT_EQ(ExtendedToDouble(negative.data()), -1536.0);
    EXPECT_FALSE(ExtendedToCount(half.data()));
    EXPECT_EQ(ExtendedToDouble(half.data()), 0.5);
    EXPECT_FALSE(ExtendedToCount(infinity.data()));
    EXPECT_TRUE(std::isinf(ExtendedToDouble(infinity.data())));
    EXPECT_TRUE(std::isnan(ExtendedToDouble(nan.data())));
}

// A record's texts end at their first zero byte, so a code page whose
// characters hold zero bytes would cut every name after its first letter.
TEST(TextCodec, CodePagesWhoseTextsHoldZeroBytesAreRefused) {
    const std::pair<const char*, CodecCode> cases[] = {
        {"WINDOWS-1251", CodecCode::Done},  {"CP866", CodecCode::Done},
        {"UTF-8", CodecCode::Done},         {"UTF-16LE", CodecCode::ZeroBytes},
        {"UTF-16", CodecCode::ZeroBytes},   {"UCS-4", CodecCode::ZeroBytes},
        {"UTF-32BE", CodecCode::ZeroBytes}, {"NO-SUCH-PAGE", CodecCode::UnknownEncoding},
    };
    for (const auto& [name, code] : cases) {
        std::unique_ptr<TextCodec> codec;
        const Result<CodecCode> created = TextCodec::Create(name, codec);
        EXPECT_EQ(created.Code, code) << name;
        EXPECT_EQ(codec != nullptr, code == CodecCode::Done) << name;
        EXPECT_EQ(TextCodec::Create(name) != nullptr, code == CodecCode::Done) << name;
        if (code != CodecCode::Done) {
            EXPECT_NE(created.Detail.find(name), std::string::npos) << created.Detail;
        }
    }
}

// What a comment would lose in a code page is found before anything is
// written, whatever kind of code page the list uses.
TEST(TextCodec, UnheldCharactersAreFoundOnceInTheOrderTheyAppear) {
    const std::string withZero("a\0b", 3); // a record's text would end at it
    const struct {
        const char* codePage;
        std::string text;
        std::u32string unheld;
    } cases[] = {
        {"WINDOWS-1251", "Test 漢字 ✓ € №", U"漢字✓"},
        {"WINDOWS-1251", "Отчёт № 5, «ё»", U""},
        {"WINDOWS-1251", "漢a漢✓漢", U"漢✓"},
        {"WINDOWS-1251", withZero, std::u32string(1, U'\0')},
        {"CP866", "Test 漢字 ✓ € №", U"漢字✓€"},
        {"UTF-8", "Test 漢字 ✓ € №", U""},
        {"UTF-8", withZero, std::u32string(1, U'\0')},
        {"SHIFT_JIS", "Test 漢字 ✓ € №", U"✓€№"},
        {"ISO-2022-JP", "漢 € 字", U"€"}, // shift sequences on the way there and back
    };
    for (const auto& c : cases) {
        const auto codec = TextCodec::Create(c.codePage);
        ASSERT_TRUE(codec) << c.codePage;
        EXPECT_EQ(codec->Unheld(c.text), c.unheld) << c.codePage << " " << c.text;
    }
}

// Code pages in which iconv keeps state from one character to the next:
// shifts between character sets (ISO-2022-JP), a letter held back for the
// accent that may follow it (Vietnamese, Big5-HKSCS). Texts go through whole
// both ways, the last letter and the shift back included.
TEST(TextCodec, CodePagesThatKeepStateDecodeAndEncodeWholeTexts) {
    const struct {
        const char* codePage;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"WINDOWS-1258", "ABC", "ABC"},
        {"WINDOWS-1258", "Vi\xEA\xF2t", "Việt"},
        {"BIG5-HKSCS", "\x88\x66", "Ê"},
        {"BIG5-HKSCS", "\x88\x62", "Ê\u0304"},
        {"ISO-2022-JP", "\x1B$B4A\x1B(Ba", "漢a"},
    };
    for (const auto& c : cases) {
        const auto codec = TextCodec::Create(c.codePage);
        ASSERT_TRUE(codec) << c.codePage;
        EXPECT_EQ(codec->Decode(c.bytes), c.text) << c.codePage << " " << c.text;
        EXPECT_EQ(codec->Encode(c.text), c.bytes) << c.codePage << " " << c.text;
    }
}

// Names on disk may hold any bytes. An overlong form or a surrogate is no
// character, so neither a zero byte nor a "/" gets into a name that way.
TEST(TextCodec, MalformedUtf8IsNoCharacter) {
    for (const std::string bytes :
         {"\xC0\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        EXPECT_EQ(TextCodec::Create(DefaultEncoding)->Encode(bytes),
                  std::string(bytes.size(), '?'));
        EXPECT_EQ(Utf8ToCodePoints(bytes), std::u32string(bytes.size(), U'\uFFFD'));
    }
}

} // namespace
} // namespace dk

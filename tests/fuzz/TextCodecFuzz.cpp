#include "TextCodecFuzz.h"
#include "FuzzOutcome.h"
#include "Utf8Check.h"

#include "list/TextCodec.h"

#include <algorithm>
#include <iconv.h>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace dk::fuzz {
namespace {

enum class Page {
    SingleByte, // one byte, one character: every byte comes back from a round trip
    MultiByte,  // only texts come back, not necessarily the same bytes
    Refused,    // its characters hold zero bytes, where a record's texts end
};

struct CodePage {
    const char* name;
    Page kind;
};

// Cyrillic, Western and Central European pages of Windows and DOS; then
// multi-byte ones, one that shifts between character sets (ISO-2022-JP),
// and ones in which iconv composes a letter with the accents after it
// (Vietnamese, Hebrew, Hong Kong Big5); then those a list cannot use.
constexpr CodePage CodePages[] = {
    {"WINDOWS-1251", Page::SingleByte}, {"WINDOWS-1252", Page::SingleByte},
    {"WINDOWS-1250", Page::SingleByte}, {"CP866", Page::SingleByte},
    {"KOI8-R", Page::SingleByte},       {"ISO-8859-5", Page::SingleByte},
    {"CP437", Page::SingleByte},        {"UTF-8", Page::MultiByte},
    {"SHIFT_JIS", Page::MultiByte},     {"GBK", Page::MultiByte},
    {"ISO-2022-JP", Page::MultiByte},   {"WINDOWS-1258", Page::MultiByte},
    {"WINDOWS-1255", Page::MultiByte},  {"BIG5-HKSCS", Page::MultiByte},
    {"UTF-16", Page::Refused},          {"UTF-16LE", Page::Refused},
    {"UCS-4", Page::Refused},           {"UTF-32BE", Page::Refused},
};

const char* const ReplacementUtf8 = "\xEF\xBF\xBD";

// The bytes converted by one iconv call and the flush after it: what Decode
// must give for a text iconv takes whole. Nothing when iconv refuses a byte.
// Through UTF-32, as the codec goes: iconv's UTF-8 would pass on sequences
// beyond U+10FFFF that its UTF-8 reader lets through.
std::optional<std::string> DecodedAtOnce(const char* page, std::string_view bytes) {
    const iconv_t cd = iconv_open("UTF-32LE", page);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // A byte gives at most two characters (a letter and its accent).
    std::u32string points(bytes.size() * 2 + 4, U'\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = reinterpret_cast<char*>(points.data());
    std::size_t toLeft = points.size() * sizeof(char32_t);
    const bool whole = iconv(cd, &in, &inLeft, &to, &toLeft) != std::size_t(-1) &&
                       iconv(cd, nullptr, nullptr, &to, &toLeft) != std::size_t(-1);
    iconv_close(cd);
    if (!whole)
        return std::nullopt;
    points.resize(points.size() - toLeft / sizeof(char32_t));
    std::string text;
    for (const char32_t c : points)
        AppendUtf8(text, c);
    return text;
}

// A record's text decoded: well-formed UTF-8, as iconv has it wherever iconv
// takes the text, and encoded again it comes back.
std::string CheckDecoding(const TextCodec& codec, const CodePage& page, std::string bytes) {
    // A record's text ends at its first zero byte: none reaches the codec.
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    const std::string text = codec.Decode(bytes);
    if (!IsWellFormedUtf8(text))
        return "Decode of " + Hex(bytes) + " gives no UTF-8: " + Hex(text);
    if (const auto atOnce = DecodedAtOnce(page.name, bytes); atOnce && *atOnce != text)
        return "Decode of " + Hex(bytes) + " gives " + Hex(text) + ", iconv " + Hex(*atOnce);
    const std::string encoded = codec.Encode(text);
    if (page.kind == Page::SingleByte) {
        // Each byte comes back, but one the code page does not define, which
        // shows as U+FFFD and comes back as "?".
        std::string expected = bytes;
        for (char& byte : expected)
            if (codec.Decode(std::string_view(&byte, 1)) == ReplacementUtf8)
                byte = '?';
        if (encoded != expected)
            return "Encode(Decode(" + Hex(bytes) + ")) gives " + Hex(encoded);
    } else if (codec.Unheld(text).empty() && codec.Decode(encoded) != text) {
        // Several byte sequences may spell one text (a shift to the set in
        // use, a letter with or without its accent composed): only the text
        // comes back.
        return "the text " + Hex(text) + " comes back from Encode as " + Hex(codec.Decode(encoded));
    }
    return {};
}

// Unheld names exactly the characters that do not come back whole from
// Encode and Decode, or come back with a zero byte on the way, each once in
// the order they first appear; a byte that starts no UTF-8 is U+FFFD.
std::string CheckUnheld(const TextCodec& codec, std::string_view utf8) {
    std::u32string expected;
    std::unordered_set<char32_t> seen;
    for (const char32_t c : StrictCodePoints(utf8)) {
        if (!seen.insert(c).second)
            continue;
        std::string one;
        AppendUtf8(one, c);
        const std::string bytes = codec.Encode(one);
        if (bytes.empty() || bytes.find('\0') != std::string::npos || codec.Decode(bytes) != one)
            expected += c;
    }
    const std::u32string unheld = codec.Unheld(utf8);
    if (unheld == expected)
        return {};
    std::string said, lost;
    for (const char32_t c : unheld)
        AppendUtf8(said, c);
    for (const char32_t c : expected)
        AppendUtf8(lost, c);
    return "Unheld(" + Hex(utf8) + ") says " + Hex(said) + ", Encode loses " + Hex(lost);
}

} // namespace

FuzzOutcome FuzzTextCodec(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return {};
    const CodePage& page = CodePages[data[0] % std::size(CodePages)];
    std::unique_ptr<TextCodec> codec;
    const Result<CodecCode> created = TextCodec::Create(page.name, codec);
    if (page.kind == Page::Refused) {
        if (codec || created.Code != CodecCode::ZeroBytes)
            return {false, std::string(page.name) + " is not refused for its zero bytes"};
        return {};
    }
    if (!codec)
        return {false, std::string(page.name) + " is refused: " + created.Detail};
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    FuzzOutcome outcome{true, CheckDecoding(*codec, page, std::string(rest))};
    if (outcome.Finding.empty())
        outcome.Finding = CheckUnheld(*codec, rest);
    if (!outcome.Finding.empty())
        outcome.Finding = std::string(page.name) + ": " + outcome.Finding;
    return outcome;
}

} // namespace dk::fuzz

#include "list/TextCodec.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

namespace dk {
namespace {

constexpr char32_t Replacement = 0xFFFD;

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

    // Converts all of `in`; false (with errno) when it stops early.
    bool run(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        return iconv(cd_, const_cast<char**>(&in), &inLeft, &out, &outLeft) != std::size_t(-1);
    }
    // Writes what brings a code page with shift states back to its initial one.
    bool finish(char*& out, std::size_t& outLeft) {
        return iconv(cd_, nullptr, nullptr, &out, &outLeft) != std::size_t(-1);
    }

private:
    iconv_t cd_;
};

// towupper needs a locale that knows Unicode letters; C.UTF-8 does, whatever
// the user's own locale is.
char32_t UpperCodePoint(char32_t c) {
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (unicode)
        return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), unicode));
    return (c >= U'a' && c <= U'z') ? c - 32 : c;
}

// Whether one character survives the way into the code page and back. An
// iconv without //TRANSLIT refuses what it cannot convert, and the way back
// catches a converter that would still put something else in its place.
bool HeldThrough(Converter& encoder, Converter& decoder, char32_t c) {
    encoder.reset();
    const char* in = reinterpret_cast<const char*>(&c);
    std::size_t inLeft = sizeof(c);
    char bytes[32];
    char* out = bytes;
    std::size_t outLeft = sizeof(bytes);
    if (!encoder.run(in, inLeft, out, outLeft) || !encoder.finish(out, outLeft))
        return false;
    const std::size_t size = sizeof(bytes) - outLeft;
    if (size == 0 || std::memchr(bytes, 0, size))
        return false;
    decoder.reset();
    const char* back = bytes;
    std::size_t backLeft = size;
    char32_t decoded[4] = {};
    char* decodedOut = reinterpret_cast<char*>(decoded);
    std::size_t decodedLeft = sizeof(decoded);
    // The flush gives the letter a composing code page holds back for an
    // accent that might follow.
    return decoder.run(back, backLeft, decodedOut, decodedLeft) &&
           decoder.finish(decodedOut, decodedLeft) &&
           decodedLeft == sizeof(decoded) - sizeof(char32_t) && decoded[0] == c;
}

} // namespace

std::string LowerUtf8(std::string_view utf8) {
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    std::string out;
    for (const char32_t c : Utf8ToCodePoints(utf8))
        AppendUtf8(out, unicode ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), unicode))
                                : ((c >= U'A' && c <= U'Z') ? c + 32 : c));
    return out;
}

std::u32string Utf8ToCodePoints(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) {
            out.push_back(Replacement);
            ++i;
            continue;
        }
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = valid && (next >> 6) == 2;
            c = (c << 6) | (next & 0x3F);
        }
        // The shortest form of a Unicode scalar value only: an overlong zero
        // byte or "/" must not reach a name as one, nor a surrogate a code page.
        static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && c >= Least[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        out.push_back(valid ? c : Replacement);
        i += valid ? length : 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

Result<CodecCode> TextCodec::Create(const std::string& name, std::unique_ptr<TextCodec>& codec) {
    CodecCode refused = CodecCode::Done;
    codec = Make(name, refused);
    if (codec)
        return {};
    if (refused == CodecCode::ZeroBytes)
        return Result<CodecCode>::Failed(refused, "the encoding " + name +
                                                      " writes zero bytes inside its texts, which "
                                                      "a list's records cannot hold");
    return Result<CodecCode>::Failed(CodecCode::UnknownEncoding, "unknown encoding: " + name);
}

std::unique_ptr<TextCodec> TextCodec::Create(const std::string& name) {
    std::unique_ptr<TextCodec> codec;
    Create(name, codec);
    return codec;
}

std::unique_ptr<TextCodec> TextCodec::Make(const std::string& name, CodecCode& refused) {
    Converter decoder("UTF-32LE", name.c_str());
    Converter encoder(name.c_str(), "UTF-32LE");
    if (!decoder.ok() || !encoder.ok()) {
        refused = CodecCode::UnknownEncoding;
        return nullptr;
    }
    // A record's texts end at their first zero byte: a code page that writes
    // zero bytes inside its characters (UTF-16, UCS-4) would cut every name
    // after its first letter.
    const char32_t letter = U'A';
    const char* in = reinterpret_cast<const char*>(&letter);
    std::size_t inLeft = sizeof(letter);
    char out[16] = {};
    char* outPtr = out;
    std::size_t outLeft = sizeof(out);
    if (!encoder.run(in, inLeft, outPtr, outLeft) || std::memchr(out, 0, sizeof(out) - outLeft) ||
        outLeft == sizeof(out)) {
        refused = CodecCode::ZeroBytes;
        return nullptr;
    }
    std::unique_ptr<TextCodec> codec(new TextCodec());
    codec->name_ = name;

    // A code page is single-byte when every byte decodes on its own; then
    // decoding, encoding and case folding are plain table lookups.
    codec->singleByte_ = true;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const char* in = &byte;
        std::size_t inLeft = 1;
        char32_t out[2] = {};
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof(out);
        decoder.reset();
        const bool converted = decoder.run(in, inLeft, outPtr, outLeft);
        if (converted && outLeft == sizeof(char32_t)) {
            codec->toUnicode_[b] = out[0];
        } else if (converted || errno == EINVAL) {
            // The start of a longer sequence, or a letter iconv holds back to
            // compose it with an accent that may follow (Vietnamese, Hebrew):
            // only iconv itself decodes such a text.
            codec->singleByte_ = false;
            break;
        } else {
            codec->toUnicode_[b] = Replacement;
        }
    }
    for (int b = 0; b < 256; ++b)
        codec->upper_[b] = static_cast<std::uint8_t>(b);
    if (codec->singleByte_) {
        for (int b = 255; b >= 0; --b)
            if (codec->toUnicode_[b] != Replacement)
                codec->fromUnicode_[codec->toUnicode_[b]] = static_cast<std::uint8_t>(b);
        for (int b = 0; b < 256; ++b) {
            const char32_t upper = UpperCodePoint(codec->toUnicode_[b]);
            const auto found = codec->fromUnicode_.find(upper);
            if (upper != codec->toUnicode_[b] && found != codec->fromUnicode_.end())
                codec->upper_[b] = found->second;
        }
    } else {
        for (int b = 'a'; b <= 'z'; ++b)
            codec->upper_[b] = static_cast<std::uint8_t>(b - 32);
    }
    return codec;
}

std::string TextCodec::Decode(std::string_view bytes) const {
    if (!singleByte_)
        return DecodeMultiByte(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes)
        AppendUtf8(out, toUnicode_[static_cast<unsigned char>(byte)]);
    return out;
}

std::string TextCodec::Encode(std::string_view utf8) const {
    const std::u32string text = Utf8ToCodePoints(utf8);
    if (!singleByte_)
        return EncodeMultiByte(text);
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        const auto found = fromUnicode_.find(c);
        out += found == fromUnicode_.end() ? '?' : static_cast<char>(found->second);
    }
    return out;
}

std::u32string TextCodec::Unheld(std::string_view utf8) const {
    std::u32string unheld;
    std::unordered_map<char32_t, bool> judged;
    std::unique_ptr<Converter> encoder, decoder;
    for (const char32_t c : Utf8ToCodePoints(utf8)) {
        const auto [at, first] = judged.try_emplace(c, true);
        if (!first)
            continue;
        if (singleByte_) {
            at->second = c != 0 && fromUnicode_.count(c) != 0;
        } else {
            if (!encoder) {
                encoder = std::make_unique<Converter>(name_.c_str(), "UTF-32LE");
                decoder = std::make_unique<Converter>("UTF-32LE", name_.c_str());
            }
            at->second = encoder->ok() && decoder->ok() && HeldThrough(*encoder, *decoder, c);
        }
        if (!at->second)
            unheld += c;
    }
    return unheld;
}

bool TextCodec::EqualIgnoringCase(std::string_view a, std::string_view b) const {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper_[static_cast<unsigned char>(a[i])] != upper_[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

std::string TextCodec::DecodeMultiByte(std::string_view bytes) const {
    Converter decoder("UTF-32LE", name_.c_str());
    std::string out;
    char32_t units[64];
    char* outPtr = nullptr;
    std::size_t outLeft = 0;
    const auto begin = [&] {
        outPtr = reinterpret_cast<char*>(units);
        outLeft = sizeof(units);
    };
    const auto take = [&] {
        for (std::size_t i = 0; i < (sizeof(units) - outLeft) / sizeof(char32_t); ++i)
            AppendUtf8(out, units[i]);
    };
    const char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        begin();
        const bool ok = decoder.run(in, inLeft, outPtr, outLeft);
        const int error = errno;
        take();
        if (!ok && error != E2BIG) { // an invalid or cut-off sequence: skip one byte
            // What iconv held back (a letter an accent might still have
            // joined) comes before the mark.
            begin();
            decoder.finish(outPtr, outLeft);
            take();
            AppendUtf8(out, Replacement);
            ++in;
            --inLeft;
            decoder.reset();
        }
    }
    begin();
    decoder.finish(outPtr, outLeft);
    take();
    return out;
}

std::string TextCodec::EncodeMultiByte(std::u32string_view text) const {
    Converter encoder(name_.c_str(), "UTF-32LE");
    std::string out;
    char buffer[64];
    char* outPtr = buffer;
    std::size_t outLeft = sizeof(buffer);
    const auto take = [&] {
        out.append(buffer, outPtr);
        outPtr = buffer;
        outLeft = sizeof(buffer);
    };
    // The whole text is one conversion, so that a code page that shifts
    // between character sets (ISO-2022-JP) shifts wherever the text needs
    // it, and one that composes (Big5-HKSCS) sees the accent after a letter.
    const auto convert = [&](char32_t c) {
        const char* in = reinterpret_cast<const char*>(&c);
        std::size_t inLeft = sizeof(c);
        const bool ok = encoder.run(in, inLeft, outPtr, outLeft);
        take();
        return ok;
    };
    for (const char32_t c : text)
        if (!convert(c))
            convert(U'?');
    // Back to the initial shift state, with the letter held back written.
    encoder.finish(outPtr, outLeft);
    take();
    return out;
}

} // namespace dk

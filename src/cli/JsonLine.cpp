#include "cli/JsonLine.h"

#include <cstdio>

namespace dk::cli {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
// when its first byte starts none (a stray byte, an overlong form, a
// surrogate, beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

void AppendEscape(std::string& out, unsigned code) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04X", code);
    out += escaped;
}

} // namespace

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (std::size_t at = 0; at < utf8.size();) {
        const char c = utf8[at];
        const auto byte = static_cast<unsigned char>(c);
        const std::size_t length = Utf8SequenceLength(utf8.substr(at));
        if (length == 0) {
            // A byte that is no part of UTF-8 (a path on disk may hold any)
            // is kept as the lone surrogate U+DC80..U+DCFF, as Python's
            // "surrogateescape" keeps it, so the path can be had back.
            AppendEscape(out, 0xDC00 + byte);
            ++at;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendEscape(out, byte);
        } else {
            out.append(utf8.substr(at, length));
        }
        at += length;
    }
    return out + "\"";
}

void JsonLine::Key(std::string_view key) {
    if (body_.size() > 1)
        body_ += ',';
    body_ += JsonString(key);
    body_ += ':';
}

JsonLine& JsonLine::Text(std::string_view key, std::string_view utf8) {
    Key(key);
    body_ += JsonString(utf8);
    return *this;
}

JsonLine& JsonLine::Number(std::string_view key, std::uint64_t value) {
    Key(key);
    body_ += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::Number(std::string_view key, std::optional<std::uint64_t> value) {
    if (value)
        return Number(key, *value);
    Key(key);
    body_ += "null";
    return *this;
}

JsonLine& JsonLine::Texts(std::string_view key, const std::vector<std::string_view>& utf8) {
    Key(key);
    body_ += '[';
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (i != 0)
            body_ += ',';
        body_ += JsonString(utf8[i]);
    }
    body_ += ']';
    return *this;
}

} // namespace dk::cli

#include "cli/JsonLine.h"

#include <cstdio>

namespace dk::cli {

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            out += escaped;
        } else {
            out += c;
        }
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

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dk::cli {

// One JSON object on one line, for --json output (JSON Lines): fields are
// appended in order, then Line() gives the object and its newline.
class JsonLine {
public:
    // `utf8` is text the codec decoded, or an argument as typed.
    JsonLine& Text(std::string_view key, std::string_view utf8);
    JsonLine& Number(std::string_view key, std::uint64_t value);
    // A number, or null when there is none.
    JsonLine& Number(std::string_view key, std::optional<std::uint64_t> value);
    JsonLine& Texts(std::string_view key, const std::vector<std::string_view>& utf8);

    std::string Line() const { return body_ + "}\n"; }

private:
    void Key(std::string_view key);
    std::string body_ = "{";
};

// `utf8` as a JSON string, quotes included: quote and backslash escaped,
// control characters as \u00XX, a byte that is no part of well-formed UTF-8
// as \uDC80..\uDCFF (its value plus DC00, as Python's surrogateescape has
// it), everything else as it is. Every line is then UTF-8 whatever a path
// on disk holds, and the path's bytes can be had back.
std::string JsonString(std::string_view utf8);

} // namespace dk::cli

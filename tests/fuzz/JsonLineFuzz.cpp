/*
 * Checks dklist's two text writers against arbitrary bytes. CheckJson builds one JSON line in
 * which the input appears as a key, as a string value, split into two halves as an array, with its
 * size as a number, plus a null. It then requires that line to be UTF-8, to end at its only line
 * break, and to parse back through LineReader into exactly those members. CheckTabField requires
 * the tab-separated field to hold no TAB, LF or CR and to read back the way the input itself
 * reads. FuzzJsonLine runs the field check only when the JSON check finds nothing.
 */
#include "JsonLineFuzz.h"
#include "Utf8Check.h"

#include "cli/JsonLine.h"
#include "cli/TabSeparated.h"
#include "list/TextCodec.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dk::fuzz {
namespace {

// What the reader makes of one member's value: a string, an array of
// strings, a number (its digits) or null.
struct Member {
    std::string key;
    char kind = 0; // 's', 'a', 'n' or '0'
    std::string text;
    std::vector<std::string> items;
    // The defaulted equality compares kind, key, text and items together, so both the order and
    // the kind of every member must match.
    bool operator==(const Member&) const = default;
};

// A strict reader of the one flat object a JSON line holds (RFC 8259,
// nothing beyond it). Strings come back as bytes: \uDC80..\uDCFF is the byte
// it stands for, as Python's surrogateescape has it, and any other
// surrogate is refused, since the writer has no reason to write one.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    // Duplicate keys are kept as separate members in order, so an input equal to "parts" or
    // "bytes" still compares member by member.
    std::optional<std::vector<Member>> Object() {
        std::vector<Member> members;
        if (!Take('{'))
            return std::nullopt;
        if (Take('}'))
            return End(members);
        do {
            Member member;
            if (!String(member.key) || !Take(':') || !Value(member))
                return std::nullopt;
            members.push_back(std::move(member));
        } while (Take(','));
        if (!Take('}'))
            return std::nullopt;
        return End(members);
    }

private:
    // Only whitespace may follow the closing brace; any other trailing byte refuses the whole
    // line.
    std::optional<std::vector<Member>> End(std::vector<Member>& members) {
        Space();
        if (at_ != text_.size())
            return std::nullopt;
        return std::move(members);
    }

    void Space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    bool Take(char c) {
        Space();
        if (at_ == text_.size() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }

    bool Value(Member& member) {
        Space();
        // at_ never passes the end, so substr here yields at most the remaining bytes and never
        // throws.
        if (text_.substr(at_, 4) == "null") {
            at_ += 4;
            member.kind = '0';
            return true;
        }
        if (at_ < text_.size() && text_[at_] == '"') {
            member.kind = 's';
            return String(member.text);
        }
        // Array items must be strings; a number or null inside an array fails String and refuses
        // the object.
        if (Take('[')) {
            member.kind = 'a';
            if (Take(']'))
                return true;
            do {
                member.items.emplace_back();
                if (!String(member.items.back()))
                    return false;
            } while (Take(','));
            return Take(']');
        }
        // Anything that is not null, a string or an array is tried as a number, which also refuses
        // a bare true or false.
        member.kind = 'n';
        return Number(member.text);
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Number(std::string& digits) {
        const std::size_t start = at_;
        const auto digit = [&] {
            return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9';
        };
        const auto run = [&] {
            if (!digit())
                return false;
            while (digit())
                ++at_;
            return true;
        };
        if (at_ < text_.size() && text_[at_] == '-')
            ++at_;
        // A leading 0 takes no more digits, so in "01" the 1 is left over and the following
        // Take(',') or Take('}') fails.
        if (at_ < text_.size() && text_[at_] == '0')
            ++at_;
        else if (!run())
            return false;
        // The comma expression steps past the dot and then requires at least one digit, so "1." is
        // refused.
        if (at_ < text_.size() && text_[at_] == '.' && (++at_, !run()))
            return false;
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
                ++at_;
            if (!run())
                return false;
        }
        // The token is kept exactly as written, e.g. "-12.5e+3", and is compared as text against
        // std::to_string of the size.
        digits = text_.substr(start, at_ - start);
        return true;
    }

    bool String(std::string& bytes) {
        if (!Take('"'))
            return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"')
                return true;
            // Raw control bytes inside a string are refused. Bytes of 0x80 and above pass through
            // unchanged.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                bytes += c;
                continue;
            }
            if (at_ == text_.size())
                return false;
            switch (text_[at_++]) {
            case '"':
                bytes += '"';
                break;
            case '\\':
                bytes += '\\';
                break;
            case '/':
                bytes += '/';
                break;
            case 'b':
                bytes += '\b';
                break;
            case 'f':
                bytes += '\f';
                break;
            case 'n':
                bytes += '\n';
                break;
            case 'r':
                bytes += '\r';
                break;
            case 't':
                bytes += '\t';
                break;
            case 'u': {
                char32_t code = 0;
                // A missing hex digit at the end reads as 'x', which gives -1 and fails without
                // reading past the text.
                for (int i = 0; i < 4; ++i, ++at_) {
                    const char h = at_ < text_.size() ? text_[at_] : 'x';
                    const int value = h >= '0' && h <= '9'   ? h - '0'
                                      : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                      : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                             : -1;
                    if (value < 0)
                        return false;
                    code = code * 16 + static_cast<char32_t>(value);
                }
                if (code >= 0xDC80 && code <= 0xDCFF)
                    bytes += static_cast<char>(code - 0xDC00);
                else if (code >= 0xD800 && code <= 0xDFFF)
                    return false;
                else
                    AppendUtf8(bytes, code);
                break;
            }
            default:
                return false;
            }
        }
        // The text ended before a closing quote.
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// A tab-separated field read back: \t, \n and \r are the characters they
// stand for; every other byte, a backslash too, is itself.
std::string ReadField(std::string_view field) {
    std::string text;
    for (std::size_t at = 0; at < field.size(); ++at) {
        const char next = at + 1 < field.size() ? field[at + 1] : 0;
        // A backslash before any other byte is kept, and that byte is handled on the next round.
        // So the bytes \, \, t read as a backslash followed by a TAB, and a, \, n, b read as a,
        // LF, b.
        if (field[at] == '\\' && (next == 't' || next == 'n' || next == 'r')) {
            text += next == 't' ? '\t' : next == 'n' ? '\n' : '\r';
            ++at;
        } else {
            text += field[at];
        }
    }
    return text;
}

std::string CheckJson(std::string_view text) {
    // For a 5-byte text the halves take 2 and 3 bytes. A split can fall inside a multibyte
    // character, so each half tests the writer on bytes that are not UTF-8 on their own.
    const std::string_view first = text.substr(0, text.size() / 2);
    const std::string_view second = text.substr(first.size());
    const std::string line = cli::JsonLine()
                                 .Text(text, text)
                                 .Texts("parts", {first, second})
                                 .Number("bytes", text.size())
                                 .Number("none", std::nullopt)
                                 .Line();
    if (!IsWellFormedUtf8(line))
        return "the JSON line is no UTF-8";
    // The first CR or LF must be the last byte, so the line ends with one break and holds none
    // before it. LineReader then skips that final break as trailing whitespace.
    if (line.find_first_of("\n\r") != line.size() - 1)
        return "the JSON line is not one line";
    const auto members = LineReader(line).Object();
    if (!members)
        return "the JSON line is no JSON object: " + line;
    // The members appear in the order the writer was called; the number is the decimal size, e.g.
    // "5" for a 5-byte text.
    const std::vector<Member> expected = {
        {std::string(text), 's', std::string(text), {}},
        {"parts", 'a', "", {std::string(first), std::string(second)}},
        {"bytes", 'n', std::to_string(text.size()), {}},
        {"none", '0', "", {}},
    };
    if (*members != expected)
        return "the JSON line does not give the text back: " + line;
    return {};
}

// Only TAB, LF and CR are escaped, and a backslash the text holds is left
// as it is; so the field reads as the text itself reads, which is the text
// unless it holds a backslash before t, n or r (--json is the form that
// keeps every byte).
std::string CheckTabField(std::string_view text) {
    const std::string field = cli::TabField(text);
    if (field.find_first_of("\t\n\r") != std::string::npos)
        return "a tab-separated field holds a TAB, LF or CR";
    // Both sides go through ReadField, so a text whose own backslash sequences read as TAB, LF or
    // CR passes as long as the field reads the same way.
    if (ReadField(field) != ReadField(text))
        return "a tab-separated field reads as another text than the one written";
    return {};
}

} // namespace

FuzzOutcome FuzzJsonLine(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The outcome marks every input as loaded; only the finding text varies.
    FuzzOutcome outcome{true, CheckJson(text)};
    if (outcome.Finding.empty())
        outcome.Finding = CheckTabField(text);
    return outcome;
}

} // namespace dk::fuzz

/*
 * Fuzzes dklist's argument handling: the input's first line is read both as a --min-size value and
 * as an entry path, and the remaining lines describe a small list. CheckSize compares
 * ParseByteCount with SizeTyped, a separate reading of the same grammar, and checks that a parsed
 * size prints and parses back to itself. CheckPath writes the described list to the workspace,
 * resolves the argument through a CliSession, and checks it against the paths ls shows for every
 * folder. A finding is non-empty text, and the workspace is cleared after each input.
 */
#include "CliArgsFuzz.h"
#include "FuzzWorkspace.h"
#include "ListBuilder.h"
#include "LsPaths.h"

#include "cli/CliSession.h"
#include "search/ByteCount.h"

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace dk::fuzz {
namespace {

constexpr std::size_t MaxEntries = 64;

mkdk::ListBuilder Describe(std::string_view lines, const TextCodec& codec) {
    mkdk::ListBuilder list;
    std::vector<mkdk::ListBuilder::Id> above{list.Root()};
    for (std::size_t start = 0; start < lines.size() && list.Count() <= MaxEntries;) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string_view::npos)
            end = lines.size();
        std::string_view line = lines.substr(start, end - start);
        start = end + 1;
        const std::size_t blanks = line.find_first_not_of(' ');
        if (blanks == std::string_view::npos)
            continue;
        line.remove_prefix(blanks);
        // above is the stack of open entries by depth, and deeper blanks clamp to one level below
        // the deepest. With above = [root, a], five blanks keep [root, a] and add the entry under
        // a, while no blanks cut it to [root].
        above.resize(std::min(blanks, above.size() - 1) + 1);
        above.push_back(list.Add(above.back(), line[0], codec.Encode(line.substr(1))));
    }
    return list;
}

// What --min-size takes: digits, then at most one K, M, G or T in either case,
// for a size that fits in 64 bits; worked out in 128 bits so that nothing
// can wrap.
std::optional<std::uint64_t> SizeTyped(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    const std::string_view unit = text.substr(digits);
    const std::string_view units = "KkMmGgTt";
    if (digits == 0 || unit.size() > 1 || (unit.size() == 1 && units.find(unit[0]) == units.npos))
        return std::nullopt;
    // The overflow check runs after each digit, so 18446744073709551616 (2^64) is refused before
    // any unit is applied.
    unsigned __int128 value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > UINT64_MAX)
            return std::nullopt;
    }
    if (!unit.empty())
        value <<= 10 * (1 + units.find(unit[0]) / 2);
    if (value > UINT64_MAX)
        return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

std::string CheckSize(std::string_view text, bool& parsed) {
    const std::optional<std::uint64_t> size = ParseByteCount(text);
    // parsed is set before any comparison, so it reports the parse even when a finding follows.
    parsed = size.has_value();
    if (size != SizeTyped(text))
        return "--min-size takes " + std::string(text) + " as another size";
    if (size && ParseByteCount(std::to_string(*size)) != size)
        return "the size " + std::to_string(*size) + " does not parse back";
    return {};
}

// The argument as a path: an entry it names has a path as ls shows it, and
// every path ls shows finds its own entry.
std::string CheckPath(const std::string& argument, std::string_view lines, bool& found) {
    const std::string codePage = DefaultEncoding;
    const std::unique_ptr<TextCodec> codec = TextCodec::Create(codePage);
    const std::string listPath = Space().Path("list.dk");
    std::string error;
    if (!Describe(lines, *codec).WriteListFile(listPath, &error))
        return "cannot write the list: " + error;
    cli::CliSession session;
    std::ostringstream out;
    session.Out = session.Err = &out;
    if (!session.Open(listPath))
        return "the list does not open: " + out.str();
    const ListNode* entry = session.Resolve(argument);
    found = entry != nullptr;

    const LsPaths paths = ListEveryFolder(listPath, codePage);
    if (!paths.Finding.empty())
        return paths.Finding;
    // The resolved entry's slot in paths.Paths, found by its record index, must hold a path.
    if (entry && !paths.Paths[session.List.Records().IndexOf(*entry)])
        return argument + " names an entry that ls shows under no path";
    return CheckResolvedPaths(listPath, codePage, paths);
}

} // namespace

FuzzOutcome FuzzCliArgs(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Without a newline the whole input is the argument and the list has no lines.
    const std::size_t newline = std::min(input.find('\n'), input.size());
    const std::string argument(input.substr(0, newline));
    const std::string_view lines = input.substr(std::min(newline + 1, input.size()));
    bool parsed = false, found = false;
    FuzzOutcome outcome;
    outcome.Finding = CheckSize(argument, parsed);
    if (outcome.Finding.empty())
        outcome.Finding = CheckPath(argument, lines, found);
    // The input counts as taken when either reading succeeded.
    outcome.Loaded = parsed || found;
    Space().Clear();
    return outcome;
}

} // namespace dk::fuzz

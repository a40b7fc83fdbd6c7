/*
 * Compares two lists, each opened in its own session with the same texts and code page but a codec
 * of its own. The comparison is refused when the paths of the differences would pass the memory
 * allowance for both lists' records together. Otherwise DiffTrees reports each difference to a
 * callback, which prints it at once, as a signed text line or as one JSON object per line.
 */
#include "cli/Commands.h"
#include "cli/TabSeparated.h"

#include "catalogue/ListDiff.h"
#include "catalogue/PathAllowance.h"

#include <ostream>
#include <vector>

namespace dk::cli {

// Like diff(1): 0 when the lists hold the same tree, 1 when they differ, 2
// when they could not be compared.
int RunDiff(CliSession& session, const Arguments& arguments) {
    // Operands after "--" are taken out before "--json" is looked for, then put back at the end,
    // so a list called "--json" can still be named.
    Arguments args = arguments;
    const Arguments last = TakeLastOperands(args);
    const bool json = TakeFlag(args, "--json");
    args.insert(args.end(), last.begin(), last.end());
    if (args.size() != 2) {
        session.Fail("usage: dklist diff [--json] OLD NEW");
        return 2;
    }
    CliSession newer;
    newer.Texts = session.Texts;
    newer.Out = session.Out;
    newer.Err = session.Err;
    newer.List.SetCodec(TextCodec::Create(session.List.Codec().Name()));
    // When the old list fails to open, the new one is never opened; Open has already printed the
    // message, so only the status is left to return.
    if (!session.Open(args[0]) || !newer.Open(args[1]))
        return 2;
    // Refused before a line is printed: part of the differences would read
    // as all of them.
    const std::uint64_t records =
        session.List.Records().NodeCount() + newer.List.Records().NodeCount();
    if (!DiffPathsFit(*session.List.Root(), *newer.List.Root(), PathBytesAllowed(records))) {
        // The ">> 20" turns the byte allowance into whole MiB, rounded down.
        session.Fail("diff: " + args[0] + ", " + args[1] + ": the differences' paths pass " +
                     std::to_string(PathBytesAllowed(records) >> 20) + " MiB, more than lists of " +
                     std::to_string(records) +
                     " records may spell out (their folders nest too deep to print their paths)");
        return 2;
    }
    std::ostream& out = *session.Out;
    const std::uint64_t differences =
        DiffTrees(*session.List.Root(), *newer.List.Root(), [&](const Difference& difference) {
            // Changed properties are named in a fixed order, so a size and date change always
            // reads "size,modified".
            std::vector<std::string_view> what;
            for (const auto& [bit, name] : {std::pair{change::Kind, "kind"},
                                            {change::Size, "size"},
                                            {change::Modified, "modified"}})
                if (difference.Changes & bit)
                    what.push_back(name);
            // The kind indexes both name tables below, whose order (added, removed, changed) has
            // to match the one DiffTrees reports in.
            const int kind = static_cast<int>(difference.Kind);
            if (json) {
                static const char* const changes[] = {"added", "removed", "changed"};
                out << JsonLine()
                           .Text("change", changes[kind])
                           .Text("path", session.Show(difference.Path))
                           .Texts("what", what)
                           .Line();
                return;
            }
            static const char* const signs[] = {"+ ", "- ", "~ "};
            // A changed entry prints as, say, "~ PATH" then a tab and "size,modified"; an entry
            // with no property named ends after its path.
            out << signs[kind] << TabField(session.Show(difference.Path));
            const char* separator = "\t";
            for (const std::string_view name : what) {
                out << separator << name;
                separator = ",";
            }
            out << "\n";
        });
    out.flush();
    return differences == 0 ? 0 : 1;
}

} // namespace dk::cli

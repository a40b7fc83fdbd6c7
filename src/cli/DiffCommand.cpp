#include "cli/Commands.h"

#include "catalogue/ListDiff.h"

#include <ostream>

namespace dk::cli {

// Like diff(1): 0 when the lists hold the same tree, 1 when they differ, 2
// when they could not be compared.
int RunDiff(CliSession& session, const Arguments& args) {
    if (args.size() != 2) {
        session.Fail("usage: dklist diff OLD NEW");
        return 2;
    }
    CliSession newer;
    newer.Texts = session.Texts;
    newer.Out = session.Out;
    newer.Err = session.Err;
    newer.State.Codec = TextCodec::Create(session.State.Codec->Name());
    if (!session.Open(args[0]) || !newer.Open(args[1]))
        return 2;
    std::ostream& out = *session.Out;
    const std::uint64_t differences =
        DiffTrees(*session.State.Root(), *newer.State.Root(), [&](const Difference& difference) {
            static const char* const signs[] = {"+ ", "- ", "~ "};
            out << signs[static_cast<int>(difference.Kind)] << session.Show(difference.Path);
            if (difference.Kind == DiffKind::Changed) {
                const char* separator = "\t";
                for (const auto& [bit, name] : {std::pair{change::Kind, "kind"},
                                                {change::Size, "size"},
                                                {change::Modified, "modified"}})
                    if (difference.Changes & bit) {
                        out << separator << name;
                        separator = ",";
                    }
            }
            out << "\n";
        });
    out.flush();
    return differences == 0 ? 0 : 1;
}

} // namespace dk::cli

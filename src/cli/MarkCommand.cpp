#include "cli/Commands.h"

#include "marks/Marks.h"

#include <map>
#include <unordered_set>

namespace dk::cli {

int RunMark(CliSession& session, const Arguments& args) {
    static const std::map<std::string, MarkCommand> commands = {
        {"needed", MarkCommand::Needed},
        {"notneeded", MarkCommand::NotNeeded},
        {"clear", MarkCommand::Clear},
    };
    if (args.size() < 3 || !commands.count(args[1]))
        return session.Fail("usage: dklist mark LIST needed|notneeded|clear PATH...");
    if (!session.Open(args[0]))
        return 1;

    // The entries in the order given, as the window's selected rows come; an
    // entry named again keeps its first place.
    std::vector<ListNode*> entries;
    std::unordered_set<const ListNode*> named;
    for (auto path = args.begin() + 2; path != args.end(); ++path) {
        ListNode* entry = session.Resolve(*path);
        // The root is no row of any listing.
        if (!entry || entry == session.List.Root())
            return session.Fail("no entry " + *path + " in " + args[0]);
        if (named.insert(entry).second)
            entries.push_back(entry);
    }
    MarkEntries(session.List, commands.at(args[1]), entries);
    return session.Save();
}

} // namespace dk::cli

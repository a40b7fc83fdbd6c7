/*
 * Walks a list folder by folder through dklist ls, recording for each node index the path ls shows
 * it under. It then checks that every recorded path resolves back to the same node in a fresh
 * session. ListEveryFolder keeps a stack of folders still to list, starting with the root at index
 * 0 and an empty path. Each run's rows give the child names, which become typed paths with #K for
 * repeats, and non-empty folders among them are pushed. CheckResolvedPaths opens the list once and
 * resolves every recorded path.
 */
#include "LsPaths.h"

#include "cli/Commands.h"

#include <map>
#include <set>
#include <sstream>

namespace dk::fuzz {
namespace {

// A dklist run's session, as main sets one up.
struct Run {
    cli::CliSession session;
    std::ostringstream out;

    // Output and errors share one stream, so a failing run's message ends up in the finding.
    explicit Run(const std::string& codePage) {
        session.Out = &out;
        session.Err = &out;
        session.List.SetCodec(TextCodec::Create(codePage));
    }
};

} // namespace

LsPaths ListEveryFolder(const std::string& listPath, const std::string& codePage) {
    LsPaths result;
    struct Folder {
        std::size_t index;
        std::string path;
    };
    std::vector<Folder> pending{{0, {}}};
    while (!pending.empty()) {
        const Folder folder = pending.back();
        pending.pop_back();
        // Each folder is listed in a new session, as a separate command-line run would be.
        Run run(codePage);
        cli::Arguments args{listPath};
        // Listing the root resets the paths to the root's empty one. Other folders pass their path
        // after "--" so a leading '-' is not taken as an option.
        if (folder.index == 0)
            result.Paths.assign(1, std::string());
        else
            args.insert(args.end(), {"--", folder.path});
        if (cli::RunLs(run.session, args) != 0) {
            result.Finding = "ls cannot list " + folder.path + ": " + run.out.str();
            return result;
        }
        const ListDocument& document = run.session.List.Records();
        // Nodes that no listing reaches keep no path.
        result.Paths.resize(document.NodeCount());
        const ShownList& shown = run.session.Browse.Shown;
        // The rows are the listed folder's own children.
        if (shown.CurrentEntries.data() != document.Node(folder.index).Children.data()) {
            result.Finding = "ls of " + folder.path + " lists another folder";
            return result;
        }
        std::map<std::string_view, std::size_t> seen;
        // All captions are collected first so a typed "a#2" is checked against names that appear
        // later in the folder too.
        std::set<std::string_view> names;
        for (std::size_t row = 0; row < shown.RowCount(); ++row)
            if (shown.EntryAt(row))
                names.insert(shown.Caption(row));
        for (std::size_t row = 0; row < shown.RowCount(); ++row) {
            const ListNode* entry = shown.EntryAt(row);
            if (!entry)
                continue;
            const std::string_view name = shown.Caption(row);
            // k counts repeats of a caption: the first "a" stays "a" and the second becomes "a#2".
            const std::size_t k = ++seen[name];
            const std::string shownName = run.session.Show(name);
            const std::string typed = k > 1 ? shownName + "#" + std::to_string(k) : shownName;
            // A skipped entry gets no path and is never pushed, so nothing below it is listed.
            if (name.empty() || shownName.find_first_of("/\\") != std::string::npos ||
                run.session.Bytes(shownName) != name ||
                (k > 1 && names.count(run.session.Bytes(typed))))
                continue;
            const std::size_t index = document.IndexOf(*entry);
            const std::string path = folder.path.empty() ? typed : folder.path + "/" + typed;
            result.Paths[index] = path;
            // ls lists folders; a file's children, which a damaged list may
            // give it, are reached by no listing.
            if (entry->Record->IsFolder() && !entry->Children.empty())
                pending.push_back({index, path});
        }
    }
    return result;
}

std::string CheckResolvedPaths(const std::string& listPath, const std::string& codePage,
                               const LsPaths& paths) {
    Run run(codePage);
    if (!run.session.Open(listPath))
        return "the list does not open again: " + run.out.str();
    const ListDocument& document = run.session.List.Records();
    for (std::size_t index = 0; index < paths.Paths.size(); ++index) {
        // Entries without a path are not checked.
        if (!paths.Paths[index])
            continue;
        const ListNode* found = run.session.Resolve(*paths.Paths[index]);
        if (!found || document.IndexOf(*found) != index)
            return "the entry ls shows as " + *paths.Paths[index] + " is not the one found by it";
    }
    return {};
}

} // namespace dk::fuzz

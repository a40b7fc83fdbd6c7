/*
 * Finds files repeated within and across the named lists and prints them in groups. Each list is
 * opened by a worker session prepared from this one, whose messages go to a string stream and
 * reach Err through the second callback of RunInOrder. Keys are merged into one DuplicateKeys
 * before any paths are gathered, so the second pass can tell which files to collect. The copies
 * found are grouped by GroupCopies and printed with their list and path.
 */
#include "cli/Commands.h"
#include "cli/TabSeparated.h"
#include "search/ByteCount.h"

#include "catalogue/CatalogueFind.h"
#include "catalogue/Duplicates.h"

#include <optional>
#include <ostream>
#include <sstream>

namespace dk::cli {
namespace {

const char* const DupesUsage = "usage: dklist dupes [--json] [--min-size SIZE] LIST...";

} // namespace

// Each list is read twice, one list per worker at a time: first for a key per
// file, then, only for lists that hold a repeated key, for the paths of those
// files. Nothing is held per file between the passes but one key per
// distinct (size, name hash).
int RunDupes(CliSession& session, const Arguments& arguments) {
    Arguments args = arguments;
    const Arguments last = TakeLastOperands(args);
    const bool json = TakeFlag(args, "--json");
    std::uint64_t minSize = 0;
    std::vector<std::string> lists;
    // "--min-size" with no value after it, or with a value ParseByteCount rejects, ends in the
    // usage message and status 1, before any list is read.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--min-size") {
            const std::optional<std::uint64_t> size =
                i + 1 < args.size() ? ParseByteCount(args[++i]) : std::nullopt;
            if (!size)
                return session.Fail(DupesUsage);
            minSize = *size;
        } else {
            lists.push_back(args[i]);
        }
    }
    lists.insert(lists.end(), last.begin(), last.end());
    if (lists.empty())
        return session.Fail(DupesUsage);

    // A list that failed in either pass is marked here; the output still covers the others, but
    // the status becomes 2.
    std::vector<bool> failed(lists.size(), false);
    std::vector<std::vector<FileKey>> keys(lists.size());
    DuplicateKeys repeats;
    RunInOrder(
        lists.size(), 0,
        [&](std::size_t item) {
            std::ostringstream err;
            CliSession one;
            session.PrepareWorker(one, err);
            ListOutput outcome;
            outcome.Failed = !one.Open(lists[item]);
            if (!outcome.Failed)
                CollectFileKeys(*one.List.Root(), one.List.Codec().UpperTable(), minSize,
                                keys[item]);
            outcome.Err = err.str();
            return outcome;
        },
        [&](std::size_t item, ListOutput& outcome) {
            *session.Err << outcome.Err;
            failed[item] = outcome.Failed;
            // A list that did not open added no keys, so an empty set is added for it; its keys
            // are dropped once merged, as the pass holds no file data.
            repeats.Add(item, keys[item]);
            keys[item] = {};
        });

    // Only lists that opened and hold a repeated key are read again; `again` maps each second-pass
    // item back to its index in `lists`.
    std::vector<std::size_t> again;
    for (std::size_t item = 0; item < lists.size(); ++item)
        if (!failed[item] && repeats.ListHasRepeats(item))
            again.push_back(item);
    std::vector<std::vector<DuplicateCopy>> found(again.size());
    std::vector<DuplicateCopy> copies;
    RunInOrder(
        again.size(), 0,
        [&](std::size_t item) {
            std::ostringstream err;
            CliSession one;
            session.PrepareWorker(one, err);
            ListOutput outcome;
            // The list may have changed or gone since the first pass.
            outcome.Failed = !one.Open(lists[again[item]]);
            if (!outcome.Failed)
                CollectCopies(*one.List.Root(), again[item], one.List.Codec().UpperTable(), minSize,
                              repeats, found[item]);
            outcome.Err = err.str();
            return outcome;
        },
        [&](std::size_t item, ListOutput& outcome) {
            *session.Err << outcome.Err;
            if (outcome.Failed)
                failed[again[item]] = true;
            // Each list's copies are moved into one vector in list order and then released.
            copies.insert(copies.end(), std::make_move_iterator(found[item].begin()),
                          std::make_move_iterator(found[item].end()));
            found[item] = {};
        });

    std::ostream& out = *session.Out;
    const std::vector<DuplicateGroup> groups = GroupCopies(std::move(copies));
    for (std::size_t number = 0; number < groups.size(); ++number) {
        // In text form, a blank line separates one group from the next; JSON lines carry the group
        // number instead.
        if (number != 0 && !json)
            out << "\n";
        for (const DuplicateCopy& copy : groups[number].Copies) {
            if (json)
                out << JsonLine()
                           .Number("group", std::uint64_t{number + 1})
                           .Number("size", groups[number].Size)
                           .Text("list", lists[copy.List])
                           .Text("path", session.Show(copy.Path))
                           .Line();
            else
                out << TabField(lists[copy.List]) << "\t" << TabField(session.Show(copy.Path))
                    << "\n";
        }
    }
    out.flush();
    // Whether any duplicates were found does not change the status: it is 2 when any list failed,
    // else 0.
    for (const bool listFailed : failed)
        if (listFailed)
            return 2;
    return 0;
}

} // namespace dk::cli

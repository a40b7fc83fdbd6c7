#include "cli/Commands.h"
#include "cli/TabSeparated.h"

#include "catalogue/CatalogueFind.h"
#include "catalogue/ListsBelow.h"
#include "catalogue/PathAllowance.h"
#include "catalogue/ResultBudget.h"
#include "catalogue/StreamedSearch.h"
#include "search/QueryProblem.h"
#include "search/Search.h"
#include "search/SearchQuery.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <sstream>

namespace dk::cli {
namespace {

const char* const FindUsage = "usage: dklist find [--json] LIST QUERY\n"
                              "       dklist find [--json] QUERY LIST LIST...\n"
                              "       dklist find [--json] --in FOLDER QUERY [LIST...]";

// The message for a search whose paths passed PathBytesAllowed.
std::string PathsTooLongMessage(const std::string& list, std::uint64_t records) {
    return "find: " + list + ": the results' paths pass " +
           std::to_string(PathBytesAllowed(records) >> 20) + " MiB, more than a list of " +
           std::to_string(records) +
           " records may spell out (its folders nest too deep to print their paths)";
}

// One list searched as the window searches it, its rows printed to the
// session's Out; returns the exit status.
int FindInList(CliSession& session, const std::string& list, const SearchQuery& query, bool json) {
    if (!session.Open(list))
        return 1;
    const std::uint64_t records = session.List.Records().NodeCount();
    const std::size_t memory = DefaultPathBytesLimit();
    const std::uint64_t allowed = PathBytesAllowed(records);
    const SearchCode searched =
        RunSearch(session.Browse, session.List, query,
                  static_cast<std::size_t>(std::min<std::uint64_t>(memory, allowed)))
            .Code;
    if (searched == SearchCode::PathsTooLong && allowed < memory)
        return session.Fail(PathsTooLongMessage(list, records));
    if (searched == SearchCode::OutOfMemory || searched == SearchCode::PathsTooLong)
        return session.Fail("find: " + list + ": the results do not fit in memory");
    for (std::size_t row = 0; row < session.Browse.Shown.RowCount(); ++row) {
        if (!json) {
            *session.Out << RowLine(session, row) << "\n";
            continue;
        }
        JsonLine line;
        if (AppendRowJson(session, row, line))
            *session.Out << line.Line();
    }
    return 0;
}

// One list of several, searched as it is read without building its tree;
// its matches wait in `found` for their turn, its messages in the outcome.
ListOutput FindWhileReading(const CliSession& session, const std::string& list,
                            const SearchQuery& query, ResultBudget& budget, std::size_t item,
                            std::optional<StreamedMatches>& found) {
    std::ostringstream err;
    CliSession one;
    session.PrepareWorker(one, err);
    ListOutput outcome;
    found.emplace(SearchWhileReading(list, query, budget, item));
    if (found->PathsTooLong)
        outcome.Failed = one.Fail(PathsTooLongMessage(list, found->RecordsRead)) != 0;
    else if (found->TooLarge)
        outcome.Failed = one.Fail("find: " + list + ": the results do not fit in memory") != 0;
    else if (!found->Read.Done())
        outcome.Failed = one.FailOpen(found->Read, list) != 0;
    outcome.Err = err.str();
    return outcome;
}

// The rows of one list of several, each as FindInList prints it after the
// list's path, straight to Out: no list's output is ever held as text.
void PrintMatches(const CliSession& session, const std::string& list, const StreamedMatches& found,
                  bool json) {
    std::ostream& out = *session.Out;
    const std::string listField = TabField(list) + "\t";
    for (std::size_t row = 0; row < found.Rows.size(); ++row) {
        const std::string_view path = found.Paths[row];
        const std::string_view caption =
            path.size() >= found.CaptionSkip ? path.substr(found.CaptionSkip) : std::string_view();
        if (!json) {
            out << listField << RowLine(session, caption, found.Rows[row]) << '\n';
            continue;
        }
        JsonLine line;
        line.Text("list", list);
        AppendEntryJson(session, &caption, *found.Rows[row], line);
        out << line.Line();
    }
}

// Several lists searched side by side, one worker per core, under one
// budget for what waits to be printed; each list's rows print, from the
// calling thread, in the order the lists were named.
int FindInLists(CliSession& session, const std::vector<std::string>& lists,
                const SearchQuery& query, bool json) {
    bool someFailed = false;
    ResultBudget budget;
    std::vector<std::optional<StreamedMatches>> found(lists.size());
    RunInOrder(
        lists.size(), 0,
        [&](std::size_t item) {
            return FindWhileReading(session, lists[item], query, budget, item, found[item]);
        },
        [&](std::size_t item, ListOutput& outcome) {
            PrintMatches(session, lists[item], *found[item], json);
            found[item].reset();
            *session.Err << outcome.Err;
            someFailed |= outcome.Failed;
        },
        [&](std::size_t item) { budget.SetHead(item); });
    session.Out->flush();
    return someFailed ? 2 : 0;
}

} // namespace

int RunFind(CliSession& session, const Arguments& arguments) {
    Arguments args = arguments;
    const Arguments last = TakeLastOperands(args);
    const bool json = TakeFlag(args, "--json");
    std::vector<std::string> operands, folders;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--in" && i + 1 < args.size())
            folders.push_back(args[++i]);
        else
            operands.push_back(args[i]);
    }
    operands.insert(operands.end(), last.begin(), last.end());
    // Two operands alone are the single-list form, LIST MASK, as it always was.
    const bool catalogue = !folders.empty() || operands.size() > 2;
    if (operands.size() < (catalogue ? 1u : 2u))
        return session.Fail(FindUsage);
    const std::string& typed = catalogue ? operands[0] : operands[1];
    // The dialog cannot be confirmed with an empty mask, so no search would run.
    if (!MaskStartsSearch(typed))
        return session.Fail("find: the query is empty");
    // Read before any list is opened: a word that cannot be read is the
    // caller's mistake, told as such, and a search without it would find
    // more than was asked for.
    const ParsedQuery parsed =
        ParseSearchQuery(session.Bytes(typed), session.List.Codec().UpperTable());
    if (!parsed.Query) {
        for (const QueryProblem& problem : parsed.Problems)
            session.Fail("find: " + QueryProblemText(session.Texts, problem, session.List.Codec()));
        return 1;
    }
    if (!catalogue)
        return FindInList(session, operands[0], *parsed.Query, json);

    std::vector<std::string> lists(operands.begin() + 1, operands.end());
    ListsFound found;
    for (const std::string& folder : folders) {
        const Result<ListsBelowCode> listed = ListsBelow(folder, found);
        if (!listed.Done())
            return session.Fail("find: " + listed.Detail);
    }
    lists.insert(lists.end(), found.Lists.begin(), found.Lists.end());
    // Lists in a folder that could not be read were not searched: said so,
    // and the search counts as one that could not read every list.
    for (const UnreadableFolder& folder : found.Unreadable)
        session.Fail("find: " + folder.Path + ": " + folder.Reason +
                     " (its lists were not searched)");
    const int status = FindInLists(session, lists, *parsed.Query, json);
    return found.Unreadable.empty() ? status : std::max(status, 2);
}

} // namespace dk::cli

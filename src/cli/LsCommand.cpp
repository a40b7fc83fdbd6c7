/*
 * Prints the rows of a list's listing, as tab-separated lines or as JSON Lines, and holds argument
 * helpers other commands share. RunLs cuts off the arguments after --, takes --json from the rest,
 * then puts the cut-off names back, so a folder named --json after -- stays a name. With a FOLDER
 * operand it first fills the session's shown list through ListFolder. Each row of the shown list
 * then goes through RowLine, or through AppendRowJson and JsonLine.
 */
#include "cli/Commands.h"

#include "browse/FolderTree.h"
#include "browse/ListFolder.h"
#include "browse/ListingTexts.h"
#include "cli/TabSeparated.h"
#include "list/ExtendedSize.h"

#include <algorithm>

#include <ostream>

namespace dk::cli {

// The caption is always the first field. With an entry, the columns from SizeColumn up to but not
// including ColumnCount follow, each after a tab, so a row with no entry prints as its caption
// alone.
std::string RowLine(const CliSession& session, std::string_view caption, const NodeRecord* entry) {
    std::string line = TabField(session.Show(caption));
    if (entry)
        for (int column = SizeColumn; column < ColumnCount; ++column)
            line += "\t" + TabField(session.Show(ColumnText(*entry, column)));
    return line;
}

std::string RowLine(const CliSession& session, std::size_t row) {
    const ShownList& shown = session.Browse.Shown;
    const ListNode* entry = shown.EntryAt(row);
    // A row with no entry behind it passes null here, which gives a one-field line.
    return RowLine(session, shown.Caption(row), entry ? &*entry->Record : nullptr);
}

void AppendEntryJson(const CliSession& session, const std::string_view* path,
                     const NodeRecord& record, JsonLine& line) {
    // The path key appears only when a path is passed; AppendRowJson passes the row's caption, and
    // only for result views.
    if (path)
        line.Text("path", session.Show(*path));
    const std::string attributes = AttributesText(record.Attributes());
    // Attributes print as an empty text when the record's attributes are zero, whatever
    // AttributesText would give for zero.
    line.Text("name", session.Show(record.Name()))
        .Text("kind", record.IsFolder() ? "folder" : "file")
        .Number("size", ExtendedToCount(record.SizeBytes().data()))
        .Text("created", session.Show(record.Created()))
        .Text("modified", session.Show(record.Modified()))
        .Text("attributes", record.Attributes() ? attributes : "")
        .Text("comment", session.Show(record.Comment()));
}

bool AppendRowJson(const CliSession& session, std::size_t row, JsonLine& line) {
    const ShownList& shown = session.Browse.Shown;
    const ListNode* entry = shown.EntryAt(row);
    // A row without an entry gets no JSON object, so RunLs prints nothing for it in JSON mode.
    if (!entry)
        return false;
    const std::string_view caption = shown.Caption(row);
    AppendEntryJson(session, shown.ResultPaths ? &caption : nullptr, *entry->Record, line);
    return true;
}

namespace {

// Where the folder lies on the scanned disk, as the window gives it.
std::string LocalPathOf(const ListNode& folder) {
    // Names are gathered from the folder up to the root, with the root left out, then appended
    // root first, each followed by a backslash. For folder B in A under root R, the result is
    // RootLocalPath(R's name) + "A\" + "B\".
    std::vector<std::string_view> names;
    const ListNode* node = &folder;
    for (; node->Parent; node = node->Parent)
        names.push_back(node->Record->Name());
    std::string local = RootLocalPath(node->Record->Name());
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        local.append(*name).push_back('\\');
    return local;
}

} // namespace

bool TakeFlag(Arguments& args, std::string_view flag) {
    // Every copy of the flag is removed, not only the first, and the result is true when there was
    // any.
    const auto end = std::remove(args.begin(), args.end(), flag);
    const bool found = end != args.end();
    args.erase(end, args.end());
    return found;
}

Arguments TakeLastOperands(Arguments& args) {
    // Only the first -- counts: it and everything after it leave args. Without a --, args stay as
    // they are and the result is empty.
    const auto end = std::find(args.begin(), args.end(), "--");
    if (end == args.end())
        return {};
    Arguments last(end + 1, args.end());
    args.erase(end, args.end());
    return last;
}

int RunLs(CliSession& session, const Arguments& arguments) {
    Arguments args = arguments;
    const Arguments last = TakeLastOperands(args);
    const bool json = TakeFlag(args, "--json");
    args.insert(args.end(), last.begin(), last.end());
    if (args.empty() || args.size() > 2)
        return session.Fail("usage: dklist ls [--json] LIST [FOLDER]");
    // A failed Open returns 1 without any message of its own here.
    if (!session.Open(args[0]))
        return 1;
    if (args.size() == 2) {
        ListNode* folder = session.Resolve(args[1]);
        if (!folder || !folder->Record->IsFolder())
            return session.Fail("no folder " + args[1] + " in " + args[0]);
        ListNode& root = *session.List.Root();
        ListFolder(session.Browse.Shown, *folder, root, LocalPathOf(*folder));
    }
    // Text mode prints every row, entry or not; JSON mode skips rows that AppendRowJson refuses.
    for (std::size_t row = 0; row < session.Browse.Shown.RowCount(); ++row) {
        JsonLine line;
        if (!json)
            *session.Out << RowLine(session, row) << "\n";
        else if (AppendRowJson(session, row, line))
            *session.Out << line.Line();
    }
    return 0;
}

} // namespace dk::cli

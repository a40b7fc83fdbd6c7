#include "cli/Commands.h"

#include "browse/ListFolder.h"
#include "browse/ListingTexts.h"
#include "cli/TabSeparated.h"
#include "list/ExtendedSize.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include <ostream>

namespace dk::cli {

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
    return RowLine(session, shown.Caption(row), entry ? &*entry->Record : nullptr);
}

void AppendEntryJson(const CliSession& session, const std::string_view* path,
                     const NodeRecord& record, JsonLine& line) {
    if (path)
        line.Text("path", session.Show(*path));
    const std::string attributes = AttributesText(record.Attributes());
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
    if (!entry)
        return false;
    const std::string_view caption = shown.Caption(row);
    AppendEntryJson(session, shown.ResultPaths ? &caption : nullptr, *entry->Record, line);
    return true;
}

bool TakeFlag(Arguments& args, std::string_view flag) {
    const auto end = std::remove(args.begin(), args.end(), flag);
    const bool found = end != args.end();
    args.erase(end, args.end());
    return found;
}

int RunLs(CliSession& session, const Arguments& arguments) {
    Arguments args = arguments;
    const bool json = TakeFlag(args, "--json");
    if (args.empty() || args.size() > 2)
        return session.Fail("usage: dklist ls [--json] LIST [FOLDER]");
    if (!session.Open(args[0]))
        return 1;
    if (args.size() == 2) {
        // Found as mark and comment find an entry, so that NAME#2 lists the
        // second folder of that name, and a name shared by a file and a
        // folder the one ls shows first.
        ListNode* folder = session.Resolve(args[1]);
        if (!folder)
            return session.Fail("no folder " + args[1] + " in " + args[0]);
        ListNode& root = *session.List.Root();
        std::vector<std::string_view> names;
        for (const ListNode* node = folder; node != &root; node = node->Parent)
            names.push_back(node->Record->Name());
        std::string local = RootLocalPath(root.Record->Name());
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            local.append(*name).push_back('\\');
        ListFolder(session.Browse.Shown, *folder, root, std::move(local));
    }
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

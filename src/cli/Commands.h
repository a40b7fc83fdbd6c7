#pragma once

#include "cli/CliSession.h"
#include "cli/JsonLine.h"

namespace dk::cli {

// Each command takes the session (list not yet opened) and its own arguments,
// and returns the exit status.
int RunInfo(CliSession& session, const Arguments& args);
int RunSave(CliSession& session, const Arguments& args);
int RunLs(CliSession& session, const Arguments& args);
int RunFind(CliSession& session, const Arguments& args);
int RunMark(CliSession& session, const Arguments& args);
int RunComment(CliSession& session, const Arguments& args);
int RunExport(CliSession& session, const Arguments& args);
int RunScan(CliSession& session, const Arguments& args);
int RunDiff(CliSession& session, const Arguments& args);
int RunDupes(CliSession& session, const Arguments& args);

// The texts of one row of the detail list, tab-separated: the caption, then
// the five other column texts (nothing after ".."), as UTF-8.
std::string RowLine(const CliSession& session, std::size_t row);
// The same for an entry shown with `caption`; null for the ".." row.
std::string RowLine(const CliSession& session, std::string_view caption, const NodeRecord* entry);

// The same row's fields appended to `line` for --json: "path" (the caption, in
// a result view), "name", "kind" ("file" or "folder"), "size" in bytes (null
// when the Size is no whole byte count), "created", "modified", "attributes"
// (letters, empty when none), "comment" (empty texts stay empty). False, with
// nothing appended, for the ".." row, which is no entry.
bool AppendRowJson(const CliSession& session, std::size_t row, JsonLine& line);
// The same for an entry; "path" only when `path` is given.
void AppendEntryJson(const CliSession& session, const std::string_view* path,
                     const NodeRecord& entry, JsonLine& line);

// Takes every `flag` out of `args`; whether there was one.
bool TakeFlag(Arguments& args, std::string_view flag);

// Takes the first "--" and everything after it out of `args` and gives back
// what followed it: operands however they look, so that a folder, list or
// mask called "--json" can be named. Run before the options are read.
Arguments TakeLastOperands(Arguments& args);

} // namespace dk::cli

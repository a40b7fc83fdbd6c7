/*
 * Catalogues a directory tree into a new list file and then reports on stderr what could not be
 * recorded faithfully. Options are read from the arguments before --, and the names after -- are
 * appended to the operands, which must come to exactly DIR and OUT. A progress callback is
 * installed only when stderr is a terminal, and its line is wiped once ScanToListFile returns. The
 * scan's report then lists every unreadable path with its reason, while unencodable and colliding
 * names go through Report, which lists only the paths the report kept.
 */
#include "cli/Commands.h"

#include "catalogue/DirectoryScan.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <unistd.h>

namespace dk::cli {
namespace {

void Report(std::ostream& err, const ScanProblems& problems, const std::string& what) {
    // A problem with a count of zero prints nothing at all.
    if (problems.Count == 0)
        return;
    // ", among them" marks a partial list: with Count 12 and 10 paths in First, the heading says
    // 12 and only those 10 follow.
    err << "dklist: scan: " << problems.Count << " " << what
        << (problems.Count > problems.First.size() ? ", among them" : "") << ":\n";
    for (const std::string& path : problems.First)
        err << "  " << path << "\n";
}

} // namespace

int RunScan(CliSession& session, const Arguments& arguments) {
    Arguments args = arguments;
    const Arguments last = TakeLastOperands(args);
    ScanOptions options;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A --root-name with no value after it falls through to the next test and fails as an
        // unknown option.
        if (args[i] == "--one-file-system")
            options.OneFileSystem = true;
        else if (args[i] == "--root-name" && i + 1 < args.size())
            options.RootName = args[++i];
        else if (args[i].rfind("--", 0) == 0 && args[i].size() > 2)
            return session.Fail(
                "usage: dklist scan [--one-file-system] [--root-name NAME] DIR OUT");
        else
            operands.push_back(args[i]);
    }
    // The names after -- come last, so "scan -- --dir out" makes --dir the DIR operand.
    operands.insert(operands.end(), last.begin(), last.end());
    if (operands.size() != 2)
        return session.Fail("usage: dklist scan [--one-file-system] [--root-name NAME] DIR OUT");

    // The progress line is for a person watching; logs and pipes get none.
    const bool showProgress =
        session.Err && isatty(STDERR_FILENO) && session.Err->rdbuf() == std::cerr.rdbuf();
    const auto start = std::chrono::steady_clock::now();
    if (showProgress)
        options.Progress = [&](const ScanProgress& progress) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::string folder = progress.Folder;
            // A long folder keeps its last 47 characters behind "...", which gives 50 in all, so
            // the line fits the 160-byte buffer.
            if (folder.size() > 50)
                folder = "..." + folder.substr(folder.size() - 47);
            char line[160];
            // "\r" returns to the start of the line and "\x1b[K" erases what an earlier, longer
            // line left behind. The rate is 0 while no time has passed.
            std::snprintf(line, sizeof line, "\r%llu records, %.0f a second, %s\x1b[K",
                          static_cast<unsigned long long>(progress.Records),
                          seconds > 0 ? static_cast<double>(progress.Records) / seconds : 0.0,
                          folder.c_str());
            *session.Err << line << std::flush;
        };
    ScanReport result;
    const Result<ScanCode> scanned =
        ScanToListFile(operands[0], session.List.Codec(), operands[1], result, options);
    // The progress line is wiped even when the scan failed, so the failure message starts on a
    // clean line.
    if (showProgress)
        *session.Err << "\r\x1b[K" << std::flush;
    if (!scanned.Done())
        return session.Fail("scan: " + scanned.Detail);
    // Every one of them, with its reason: a folder recorded empty must not
    // pass for an empty folder.
    if (!result.Unreadable.empty()) {
        *session.Err << "dklist: scan: " << result.Unreadable.size()
                     << (result.Unreadable.size() == 1
                             ? " folder or entry could not be read:\n"
                             : " folders or entries could not be read:\n");
        for (const ScanFailure& failure : result.Unreadable)
            *session.Err << "  " << failure.Path << ": " << failure.Reason << "\n";
    }
    Report(*session.Err, result.Unencodable,
           std::string(result.Unencodable.Count == 1 ? "name holds" : "names hold") +
               " \"?\" for characters " + session.List.Codec().Name() + " lacks");
    Report(*session.Err, result.Collided,
           std::string(result.Collided.Count == 1
                           ? "name is stored equal to another in its folder"
                           : "names are stored equal to others in their folders") +
               " (reach them as NAME#2, NAME#3, ...)");
    // Unreadable entries and name problems are reported but do not change the exit status.
    return 0;
}

} // namespace dk::cli

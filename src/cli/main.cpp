// dklist: the list viewer's core on the command line, for scripts and for
// checking from outside what the window would show or write.
#include "cli/Commands.h"
#include "list/TemporaryFolder.h"

#include <csignal>
#include <iostream>
#include <map>

namespace {

// Printed to stdout, with status 0, for --help; printed to stderr, with status 2, for an unknown
// option, a missing command or an unknown command.
const char* const Usage = "usage: dklist [--encoding NAME] COMMAND ARGS...\n"
                          "commands:\n"
                          "  info LIST            header, root and counts of the list\n"
                          "  save LIST            open the list and save it back in place\n"
                          "  ls [--json] LIST [FOLDER]\n"
                          "                       the rows of a folder listing\n"
                          "  find [--json] LIST QUERY\n"
                          "                       the rows of the result view of a search;\n"
                          "                       QUERY: words that must all hold, each a\n"
                          "                       piece of a name or a filter: size:>1G,\n"
                          "                       size:1M..10M, modified:2024-03, ext:pdf;jpg,\n"
                          "                       folder:, file:, mark:needed|notneeded|none,\n"
                          "                       damaged:; \"a b\" is a name with a space\n"
                          "  find QUERY LIST LIST... | find --in FOLDER QUERY\n"
                          "                       search many lists (every .dk below FOLDER)\n"
                          "                       at once: list path, tab, then the row\n"
                          "  mark LIST needed|notneeded|clear PATH...\n"
                          "                       mark entries as the toolbar does, then save\n"
                          "  comment LIST PATH TEXT\n"
                          "                       comment an entry as the dialog does, then save\n"
                          "  export LIST OUT      write the text export of the list\n"
                          "  scan [--one-file-system] [--root-name NAME] DIR OUT\n"
                          "                       catalogue a directory tree into a new list\n"
                          "  diff [--json] OLD NEW\n"
                          "                       what changed between two scans of one tree:\n"
                          "                       + added, - removed, ~ changed (tab, what)\n"
                          "  dupes [--json] [--min-size SIZE] LIST...\n"
                          "                       files kept more than once (same name, any\n"
                          "                       letter case, same size) within and across\n"
                          "                       the lists: a block per group, largest first,\n"
                          "                       each line the list path, tab, the path;\n"
                          "                       SIZE in bytes or with K, M, G or T\n"
                          "--json (ls, find, diff, dupes) prints one JSON object per row.\n"
                          "After --, every argument is a name, not an option (a folder --json).\n"
                          "Texts print as UTF-8, decoded from Windows-1251 unless --encoding\n"
                          "names another code page.\n";

} // namespace

// Global options are read first, then the text codec is built and given to the session's list.
// Only then is the command looked up, and it gets the arguments that follow its name.
int main(int argc, char** argv) {
    using namespace dk::cli;
    // Every command takes the session and its own arguments, with the command name removed, and
    // its return value becomes the exit status.
    static const std::map<std::string, int (*)(CliSession&, const Arguments&)> commands = {
        {"info", RunInfo}, {"save", RunSave},       {"ls", RunLs},         {"find", RunFind},
        {"mark", RunMark}, {"comment", RunComment}, {"export", RunExport}, {"scan", RunScan},
        {"diff", RunDiff}, {"dupes", RunDupes},
    };

    // Past a file-size limit a write should fail and be reported, not kill us.
    std::signal(SIGXFSZ, SIG_IGN);
    // Runs before any command, so each command starts with no stale temporary folders left over.
    dk::RemoveStaleTemporaryFolders();

    // Commands write through session.Out and session.Err, not through std::cout and std::cerr;
    // RunScan compares session.Err's buffer with std::cerr's to decide on its progress line.
    CliSession session;
    session.Out = &std::cout;
    session.Err = &std::cerr;
    dk::BuildInterfaceTexts(session.Texts, "eng");

    // The program name is dropped: for "dklist ls a.dk" the arguments are {"ls", "a.dk"}.
    Arguments args(argv + 1, argv + argc);
    std::string encoding = dk::DefaultEncoding;
    // Global options are read only before the command name; the loop stops at the first argument
    // that does not start with --.
    while (!args.empty() && args.front().rfind("--", 0) == 0) {
        // An --encoding with no value after it fails this test and ends in the usage text with
        // status 2. A later --encoding replaces an earlier one.
        if (args.front() == "--encoding" && args.size() > 1) {
            encoding = args[1];
            args.erase(args.begin(), args.begin() + 2);
        } else if (args.front() == "--help") {
            std::cout << Usage;
            return 0;
        } else {
            std::cerr << Usage;
            return 2;
        }
    }
    // An unknown encoding name ends the run through session.Fail before any command runs or any
    // file is touched.
    std::unique_ptr<dk::TextCodec> codec;
    const auto known = dk::TextCodec::Create(encoding, codec);
    if (!known.Done())
        return session.Fail(known.Detail);
    // The codec is set before the command runs, so opening, scanning and printing decode text with
    // it.
    session.List.SetCodec(std::move(codec));
    if (args.empty() || !commands.count(args.front())) {
        std::cerr << Usage;
        return 2;
    }
    // Removing the command name leaves the command's first operand at args[0]: "ls --json a.dk"
    // reaches RunLs as {"--json", "a.dk"}.
    const auto command = commands.at(args.front());
    args.erase(args.begin());
    return command(session, args);
}

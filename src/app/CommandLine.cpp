/*
 * Turns the program's arguments into StartupOptions in one pass. Arguments beginning with "-",
 * other than a lone "-", are options until "--" appears; every other argument is a list name with
 * spaces and tabs trimmed from its ends. Options that take a value read the next argument whatever
 * it looks like. Only the first error is kept, and parsing goes on after one, except when a value
 * is missing.
 */
#include "app/CommandLine.h"

#include "texts/LocaleTexts.h"

namespace dk {

// These are the same two lines that open StartupHelp; keep the two in step.
const char* const StartupSynopsis =
    "usage: dorvik-light [--lang rus|eng] [--encoding NAME] [--screenshot FILE.png]\n"
    "                    [--catalogue FOLDER | LIST...]\n";

const char* const StartupHelp =
    "usage: dorvik-light [--lang rus|eng] [--encoding NAME] [--screenshot FILE.png]\n"
    "                    [--catalogue FOLDER | LIST...]\n"
    "Shows a .dk file list as a folder tree beside a detail list; several lists,\n"
    "or every .dk below FOLDER, open side by side as a catalogue.\n"
    "  --lang rus|eng         interface language; Russian unless eng is given\n"
    "  --encoding NAME        iconv code page of the texts in the list\n"
    "                         (Windows-1251 unless another is named)\n"
    "  --screenshot FILE.png  open the list, save a picture of the window, exit\n"
    "  --catalogue FOLDER     open every list below FOLDER side by side\n"
    "  --help                 print this help and exit\n"
    "  --version              print the version and exit\n"
    "  --                     the arguments after it are lists, even if they start with -\n"
    "When DORVIK_PRINT_TO names a file, Print writes that PDF instead of printing.\n";

// Example: "  a.dk\t" gives first 2 and last 5, so substr(2, 4) returns "a.dk". A name of blanks
// only returns empty.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

StartupOptions ParseStartupOptions(const std::vector<std::string>& args) {
    StartupOptions options;
    // Later errors are dropped so the first one stays the one reported.
    const auto fail = [&options](std::string error) {
        if (options.Error.empty())
            options.Error = std::move(error);
    };
    bool listSeen = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is an ordinary name; nothing else starting with "-" is.
        const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        const bool takesValue = option && (arg == "--lang" || arg == "--encoding" ||
                                           arg == "--screenshot" || arg == "--catalogue");
        // Stops at once, so the args[++i] reads below never go past the end.
        if (takesValue && i + 1 >= args.size()) {
            fail(arg + " needs a value");
            break;
        }
        if (!option) {
            std::string list = Trimmed(arg);
            // ListArgument takes the first name even when it trims to empty, while ListArguments
            // skips empty names. For example, " " followed by "a.dk" gives ListArgument "" and
            // ListArguments {"a.dk"}.
            if (!listSeen) {
                listSeen = true;
                options.ListArgument = list;
            }
            if (!list.empty())
                options.ListArguments.push_back(std::move(list));
        } else if (arg == "--catalogue") {
            // Consumes the next argument even when it starts with "-".
            options.CatalogueFolder = args[++i];
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--lang") {
            const std::string& value = args[++i];
            if (IsLanguage(value, "RUS") || IsLanguage(value, "ENG"))
                options.Language = value;
            else
                fail("--lang takes rus or eng");
        } else if (arg == "--encoding") {
            options.Encoding = args[++i];
        } else if (arg == "--screenshot") {
            options.Screenshot = args[++i];
        } else if (arg == "--help") {
            options.Help = true;
        } else if (arg == "--version") {
            options.Version = true;
        } else {
            // Parsing continues, so later valid options still take effect.
            fail("unknown option " + arg);
        }
    }
    return options;
}

StartupOptions ParseStartupOptions(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program's own name in argv[0].
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseStartupOptions(args);
}

} // namespace dk

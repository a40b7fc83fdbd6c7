#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dk {

// What the window is started with. Options come first or anywhere:
// --lang rus|eng, --encoding NAME, --screenshot FILE.png, --catalogue FOLDER,
// --help, --version; after "--" nothing is an option. Every other argument,
// with its blanks trimmed, names a list to open; several open side by side as
// a catalogue, as every list below the catalogue's folder does.
struct StartupOptions {
    std::string Language = "rus";
    std::string Encoding;     // empty: the default code page
    std::string Screenshot;   // empty: show the window
    std::string ListArgument; // the first list named, trimmed; empty when absent or only blanks
    std::vector<std::string> ListArguments; // every list named, trimmed, blank ones left out
    std::string CatalogueFolder;            // --catalogue's folder
    bool Help = false;                      // print the usage and stop
    bool Version = false;                   // print the version and stop
    std::string Error;                      // the first malformed or unknown option
};

// The reading goes on past a malformed option, so --help and --version are
// answered whatever else the command line holds.
StartupOptions ParseStartupOptions(const std::vector<std::string>& args);

// The same from the program's own argv, after the program's name: the bytes
// the system passed, never decoded, so a list whose name is not valid UTF-8
// still names its file.
StartupOptions ParseStartupOptions(int argc, const char* const* argv);

// The synopsis line, and the whole help that --help prints.
extern const char* const StartupSynopsis;
extern const char* const StartupHelp;

// Leading and trailing blanks removed.
std::string Trimmed(const std::string& text);

} // namespace dk

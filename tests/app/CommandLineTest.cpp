// How the viewer reads its command line: which argument names the list, and
// which options stop it before any window.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

// Each row runs its arguments through ParseStartupOptions and checks every field of the result. An
// error still leaves Help or Version set when either was asked for, as the "--bogus --help" and
// "--lang deu --version" rows show. A name is trimmed, and a blank one is dropped. Language keeps
// the case it was given ("ENG"), and "rus" is the default.
TEST(CommandLine, OptionsListNameAndErrors) {
    // One row: the arguments going in, then every StartupOptions field expected out. An empty
    // error means the line was accepted.
    struct Case {
        std::vector<std::string> args;
        std::string list;
        std::vector<std::string> lists;
        std::string language;
        bool help;
        bool version;
        std::string error;
    };
    // In the "--screenshot --help" row, Help stays false and there is no error, so "--help" there
    // is not taken as the help option. " -x.dk" is trimmed but still counts as a list name, not as
    // an unknown option.
    const Case cases[] = {
        {{}, "", {}, "rus", false, false, ""},
        {{"  a.dk  ", "b.dk", " "}, "a.dk", {"a.dk", "b.dk"}, "rus", false, false, ""},
        {{"--lang", "ENG", "a.dk"}, "a.dk", {"a.dk"}, "ENG", false, false, ""},
        {{"a.dk", "--lang", "eng"}, "a.dk", {"a.dk"}, "eng", false, false, ""},
        {{"--help"}, "", {}, "rus", true, false, ""},
        {{"a.dk", "--version"}, "a.dk", {"a.dk"}, "rus", false, true, ""},
        // Asked for help, the user gets it whatever else is wrong.
        {{"--bogus", "--help"}, "", {}, "rus", true, false, "unknown option --bogus"},
        {{"--lang", "deu", "--version"}, "", {}, "rus", false, true, "--lang takes rus or eng"},
        {{"-x"}, "", {}, "rus", false, false, "unknown option -x"},
        {{"--lang"}, "", {}, "rus", false, false, "--lang needs a value"},
        {{"--screenshot", "--help"}, "", {}, "rus", false, false, ""},
        // "--" ends the options: a list may be named like one.
        {{"--", "--help"}, "--help", {"--help"}, "rus", false, false, ""},
        {{"--", "-x.dk", "--version"}, "-x.dk", {"-x.dk", "--version"}, "rus", false, false, ""},
        {{"-"}, "-", {"-"}, "rus", false, false, ""},
        {{"--catalogue", "/lists", "a.dk"}, "a.dk", {"a.dk"}, "rus", false, false, ""},
        {{"--catalogue"}, "", {}, "rus", false, false, "--catalogue needs a value"},
        {{" -x.dk"}, "-x.dk", {"-x.dk"}, "rus", false, false, ""},
    };
    for (const Case& c : cases) {
        // The arguments are bracketed so that spaces show in a failure: {"  a.dk  ", "b.dk", " "}
        // prints as "[  a.dk  ][b.dk][ ]".
        std::string shown;
        for (const std::string& arg : c.args)
            shown += "[" + arg + "]";
        const StartupOptions options = ParseStartupOptions(c.args);
        EXPECT_EQ(options.ListArgument, c.list) << shown;
        EXPECT_EQ(options.ListArguments, c.lists) << shown;
        EXPECT_EQ(options.Language, c.language) << shown;
        EXPECT_EQ(options.Help, c.help) << shown;
        EXPECT_EQ(options.Version, c.version) << shown;
        EXPECT_EQ(options.Error, c.error) << shown;
    }
}

// "--catalogue" sets the folder even after a list name. After "--" it is just another list name,
// so CatalogueFolder stays empty.
TEST(CommandLine, CatalogueTakesItsFolderBeforeOrAfterTheLists) {
    EXPECT_EQ(ParseStartupOptions({"a.dk", "--catalogue", "disks"}).CatalogueFolder, "disks");
    EXPECT_EQ(ParseStartupOptions({"--", "--catalogue", "disks"}).CatalogueFolder, "");
}

// Each option and the print variable must appear somewhere in StartupHelp.
TEST(CommandLine, HelpNamesEveryOption) {
    for (const char* option : {"--lang", "--encoding", "--screenshot", "--catalogue", "--help",
                               "--version", "DORVIK_PRINT_TO"})
        EXPECT_NE(std::string(StartupHelp).find(option), std::string::npos) << option;
    // rfind from position 0 can only match at the start, so this checks that the help text begins
    // with the synopsis.
    EXPECT_EQ(std::string(StartupHelp).rfind(StartupSynopsis, 0), 0u);
}

} // namespace
} // namespace dk

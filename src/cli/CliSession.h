#pragma once

#include "browse/BrowseState.h"
#include "list/ListLoader.h"
#include "list/OpenList.h"
#include "texts/LocaleTexts.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace dk::cli {

// What every dklist command works on: one list opened exactly as the window
// opens it, and browsed as the window browses it (ending with the root
// folder listed), so the commands print and write what the window would.
struct CliSession {
    LocaleTexts Texts;
    OpenList List;
    BrowseState Browse;
    std::ostream* Out = nullptr;
    std::ostream* Err = nullptr;

    // Opens the list and lists its root folder; on failure prints the
    // window's message to Err and returns false.
    bool Open(const std::string& listPath);
    // Prints the window's message for a list that did not open, naming the
    // list; returns the failing exit status.
    int FailOpen(const Result<LoadCode>& opened, const std::string& listPath) const;

    // Record bytes as UTF-8 for printing.
    std::string Show(std::string_view bytes) const { return List.Codec().Decode(bytes); }
    // A UTF-8 argument in the list's code page.
    std::string Bytes(std::string_view utf8) const { return List.Codec().Encode(utf8); }

    // The entry a path below the root names, or null. The path is typed in
    // UTF-8, names separated by "/" or "\"; "NAME#2" is the second entry
    // called NAME where several are.
    ListNode* Resolve(std::string_view utf8Path);

    // Saves the list in place as the Save button does (the list file is left
    // as it was when that fails); returns the exit status.
    int Save();

    // Makes `worker` a session for another thread: the same texts and code
    // page with a codec of its own, printing to `out`.
    void PrepareWorker(CliSession& worker, std::ostream& out) const;

    // Prints "dklist: " and the message to Err; returns the failing exit status.
    int Fail(const std::string& message) const;
};

using Arguments = std::vector<std::string>;

} // namespace dk::cli

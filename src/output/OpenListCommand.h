#pragma once

#include "browse/CommandHost.h"
#include "output/OutputHost.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <string>

namespace dk {

class FolderTreeModel;

// What opening a list needs of its window beyond what writing one does.
class OpenHost : public OutputHost {
public:
    // The folder the Open dialog starts in when no list was opened yet, and
    // where the folder of an opened list is remembered for next time.
    virtual QString LastListFolder() const = 0;
    virtual void RememberListFolder(const QString& folder) = 0;
    // Navigation's step before a list is chosen by the user
    // (Navigation::BeforeOpen).
    virtual void BeforeOpen() = 0;
    virtual void ShowBusyWindow(BusyOperation operation) = 0;
    virtual void CloseBusyWindow() = 0;
    virtual FolderTreeModel& TreeModel() = 0;
    // Replaces the detail list's rows: `change` rewrites the shown list while
    // the list's model is being reset.
    virtual void ReplaceRows(const std::function<void()>& change) = 0;
    // A list was just read: its root listed and selected, no history, the
    // folder tree focused.
    virtual void ShowOpenedList() = 0;
};

// Before the open lists are let go (closing, opening another): with unsaved
// marks or comments the user saves them, drops them or keeps the lists; the
// question names the changed lists of a catalogue. True when they may go.
bool MayReleaseList(OutputHost& host);

// The old lists are let go once reading starts, whatever the outcome: the
// rows, the history, the last search and the folder tree refer to them.
void DiscardShownList(OpenHost& host);

// The first of the dropped `urls` that is a list file (a local file named
// "*.dk"), as the file system's bytes of its path; empty when none is.
std::string DroppedList(const QList<QUrl>& urls);

// Where the list to open comes from.
enum class OpenSource { Dialog, Drop, CommandLine };

// The Open button, a dropped list, the list named at start: the file (the
// one the Open dialog gives, or `fileName`), the question about unsaved
// changes, then the list read under the busy window straight into the
// folder tree, and its root listed. A failure is reported; one before
// reading started keeps the list that was open.
void RunOpenCommand(OpenHost& host, OpenSource source, std::string fileName = {});

} // namespace dk

#pragma once

#include "browse/BrowseState.h"
#include "browse/OpenLists.h"
#include "list/OpenList.h"
#include "texts/LocaleTexts.h"

#include <QString>

namespace dk {

// What every command uses of the window it runs in: the open lists, what is
// shown of them, the texts and the message box. Each command's own host adds what that
// command needs; the main window implements them all, so the commands, which
// live below it, never see it.
class CommandHost {
public:
    virtual ~CommandHost() = default;
    // The list whose folder is listed: in a catalogue, one of several.
    virtual OpenList& List() = 0;
    // Every list the window has open, the listed one among them.
    virtual OpenLists& Lists() = 0;
    virtual BrowseState& Browse() = 0;
    // The interface's texts, in the language of the run.
    virtual const LocaleTexts& CommandTexts() const = 0;
    // The message of the text tables at `messageIndex`, then `suffix`.
    virtual void ShowMessage(int messageIndex, const QString& suffix = {}) = 0;
};

// The long operation a busy window stands for; it chooses the window's text.
enum class BusyOperation { Loading, Searching };

} // namespace dk

#pragma once

#include "browse/WindowState.h"

#include <QString>

namespace dk {

// What every window command uses of the window it runs in: the state it
// works on and the message box. Each command's own host adds what that
// command needs; the main window implements them all, so the commands, which
// live below it, never see it.
class CommandHost {
public:
    virtual ~CommandHost() = default;
    virtual WindowState& CommandState() = 0;
    // The message of the text tables at `messageIndex`, then `suffix`.
    virtual void ShowMessage(int messageIndex, const QString& suffix = {}) = 0;
};

// The long operation a busy window stands for; it chooses the window's text.
enum class BusyOperation { Loading, Searching };

} // namespace dk

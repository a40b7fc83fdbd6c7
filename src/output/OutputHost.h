#pragma once

#include "browse/CommandHost.h"
#include "texts/LocaleTexts.h"

class QWidget;

namespace dk {

class UserPrompts;

// What the commands that write the list somewhere (save, export, print) need
// of their window beyond every command's share: the texts and parent of their
// dialogs and progress windows, the user's answers, and the window's controls
// taken away while they run.
class OutputHost : public CommandHost {
public:
    virtual QWidget* DialogParent() = 0;
    virtual UserPrompts& Prompts() = 0;
    // While a long operation runs, nothing but its own window takes input.
    virtual void EnableCommands(bool enabled) = 0;
};

} // namespace dk

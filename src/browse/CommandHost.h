#pragma once

#include "browse/WindowState.h"
#include "session/LocaleTexts.h"

#include <QString>
#include <cstddef>
#include <vector>

class QObject;
class QWidget;

namespace dk {

class ListViewModel;
class UserPrompts;

// What a window command uses of the window it runs in. The commands live in
// their subsystems' folders, below the main window, so they reach it only
// through this and stay testable with any window that offers it.
class CommandHost {
public:
    virtual ~CommandHost() = default;
    virtual WindowState& CommandState() = 0;
    virtual const LocaleTexts& CommandTexts() const = 0;
    // The parent of the dialogs and progress windows a command opens.
    virtual QWidget* CommandWindow() = 0;
    virtual UserPrompts& Prompts() = 0;
    virtual ListViewModel& ListModel() = 0;
    virtual std::vector<std::size_t> SelectedRows() const = 0;
    // The message of the text tables at `messageIndex`, then `suffix`.
    virtual void ShowMessage(int messageIndex, const QString& suffix = {}) = 0;
    // While a long operation runs, nothing but its own window takes input.
    virtual void EnableCommands(bool enabled) = 0;
    // The control that started the running operation: it chooses the text
    // of the busy window.
    virtual void SetOperationSender(QObject* sender) = 0;
    // The busy window takes all input until it is closed.
    virtual void ShowBusyWindow() = 0;
    virtual void CloseBusyWindow() = 0;
};

} // namespace dk

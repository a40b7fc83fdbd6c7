#pragma once

#include "browse/CommandHost.h"

#include <functional>

namespace dk {

class SearchDialog;

// What the search command needs of its window beyond every command's share.
class SearchHost : public CommandHost {
public:
    // The busy window takes all input until it is closed.
    virtual void ShowBusyWindow(BusyOperation operation) = 0;
    virtual void CloseBusyWindow() = 0;
    // Replaces the detail list's rows: `change` rewrites the shown list while
    // the list's model is being reset.
    virtual void ReplaceRows(const std::function<void()>& change) = 0;
};

// The Find button: the search dialog, then the search over the whole list
// with the busy window, then the result view.
void RunSearchCommand(SearchHost& host, SearchDialog& dialog);

} // namespace dk

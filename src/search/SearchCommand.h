#pragma once

class QObject;

namespace dk {

class CommandHost;
class SearchDialog;

// The Find button: the search dialog, then the search over the whole list
// with the busy window, then the result view. `sender` is the control that
// started it, for the busy window's text.
void RunSearchCommand(CommandHost& host, SearchDialog& dialog, QObject* sender);

} // namespace dk

#pragma once

class QObject;

namespace dk {

class CommandHost;
class TMaskForm;

// The Find button: the search dialog, then the search over the whole list
// with the busy window, then the result view. `sender` is the control that
// started it, for the busy window's text.
void RunSearchCommand(CommandHost& host, TMaskForm& dialog, QObject* sender);

} // namespace dk

#pragma once

class QObject;
class QString;

namespace dk {

class CommandHost;

// The Export button: the save dialog, titled `dialogTitle`, the replace
// question, then the text export with a progress run that can be cancelled.
// A list without files gets its empty export and a message that says so.
// `sender` is the control that started it, for the busy window's text.
void RunTextExportCommand(CommandHost& host, QObject* sender, const QString& dialogTitle);

} // namespace dk

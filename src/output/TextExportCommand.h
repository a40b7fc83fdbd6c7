#pragma once

class QString;

namespace dk {

class OutputHost;

// The Export button: the save dialog, titled `dialogTitle`, the replace
// question, then the text export with a progress run that can be cancelled.
// A list without files gets its empty export and a message that says so.
void RunTextExportCommand(OutputHost& host, const QString& dialogTitle);

} // namespace dk

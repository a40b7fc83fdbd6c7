#pragma once

#include "session/ProgressSink.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace dk {

enum class PrintOutcome { Printed, Cancelled, NoPrinter, CannotStart };

// Prints lines (UTF-8) in Times New Roman at the toolkit's default size,
// laid out in the printer's device pixels, straight to the default printer
// without a dialog; or, when DORVIK_PRINT_TO names a file, into that PDF.
// Laying out steps `progress` once per line; when the user stops it there,
// nothing reaches the printer (Cancelled). `beforePrinting` runs once the
// pages are laid out: they are then drawn without letting events run, as a
// print job cannot be taken back halfway.
PrintOutcome PrintLines(const std::vector<std::string>& lines, const QString& documentName,
                        ProgressSink* progress = nullptr,
                        const std::function<void()>& beforePrinting = {});

// What the user is told when printing could not happen; empty when it did,
// or when the user stopped it.
QString PrintFailureText(PrintOutcome outcome);

} // namespace dk

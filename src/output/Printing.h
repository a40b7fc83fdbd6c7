#pragma once

#include "list/ProgressSink.h"
#include "list/Result.h"
#include "texts/LocaleTexts.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QPrinter;

namespace dk {

enum class PrintCode { Done, Cancelled, CannotStart };

// The footer line of every printed page: the list's name at the left, and
// the page's number at the right as `PageText` gives it, with %1 for the
// page and %2 for the pages of the document.
struct PrintFooter {
    QString Name;
    QString PageText;
};

// Points `printer` at the PDF that DORVIK_PRINT_TO names, so scripts and
// tests print without a dialog; false, and the printer left alone, when it
// names none.
bool PrintToNamedFile(QPrinter& printer);

// Prints lines (UTF-8) in Times New Roman at the toolkit's default size,
// laid out in the printer's device pixels, on `printer` as it is set up:
// the pages and copies chosen there are honoured, and every page ends with
// the footer line. Laying out steps `progress` once per line; when the user
// stops it there, nothing reaches the printer (Cancelled). `beforePrinting`
// runs once the pages are laid out: they are then drawn without letting
// events run, as a print job cannot be taken back halfway.
Result<PrintCode> PrintLines(QPrinter& printer, const std::vector<std::string>& lines,
                             const PrintFooter& footer, ProgressSink* progress = nullptr,
                             const std::function<void()>& beforePrinting = {});

// What the user is told when printing could not happen; empty when it did,
// or when the user stopped it.
QString PrintFailureText(const LocaleTexts& texts, const Result<PrintCode>& printed);

} // namespace dk

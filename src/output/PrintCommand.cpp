/*
 * Runs the Print button on the user-interface thread. It first checks that the shown list has
 * entries and is not a search result, then reads the entries, codec and footer before any dialog
 * lets events run. The window's commands stay disabled until the function returns. Unless
 * PrintToNamedFile handles the printer, a settings dialog with a preview comes first. Lines are
 * then collected under a progress run and printed, and any failure is reported.
 */
#include "output/PrintCommand.h"

#include "list/ListPaths.h"
#include "output/OutputHost.h"
#include "output/PrintLayout.h"
#include "output/Printing.h"
#include "output/ProgressRun.h"
#include "output/ProgressWindow.h"
#include "texts/UserPrompts.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QWidget>

namespace dk {

void RunPrintCommand(OutputHost& host, std::size_t lineBytesLimit) {
    const OpenList& list = host.List();
    const ShownList& shown = host.Browse().Shown;
    if (!shown.HasEntries) {
        host.ShowMessage(message::NoDataToPrint);
        return;
    }
    // A search result is not printed, and no message says so.
    if (shown.SearchMode)
        return;
    // The dialogs and the progress window let events run; what the print
    // reads is taken before they do.
    const std::span<ListNode* const> entries = shown.CurrentEntries;
    const TextCodec* codec = &list.Codec();
    const LocaleTexts& texts = host.CommandTexts();
    const PrintFooter footer{QFile::decodeName(QByteArray::fromStdString(FileNameOf(list.Path()))),
                             QString::fromStdString(texts.Message(message::PrintPage))};
    host.EnableCommands(false);
    // Every way out of the command gives the window back.
    struct Reenable {
        OutputHost& host;
        // Runs on every return below, including the early ones after a cancelled dialog or a
        // failed collection.
        ~Reenable() { host.EnableCommands(true); }
    } reenable{host};

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(footer.Name);
    if (!PrintToNamedFile(printer)) {
        // The preview lays the pages out as the print would, without a
        // progress window of its own: the user waits for what they asked to see.
        const auto preview = [&](QPrinter& shown) {
            QApplication::setOverrideCursor(Qt::BusyCursor);
            std::vector<std::string> lines;
            // The preview passes no progress run, so it cannot be cancelled; if collecting fails,
            // nothing is drawn.
            if (CollectPrintLines(entries, lines, codec, nullptr, lineBytesLimit).Done())
                PrintLines(shown, lines, footer);
            QApplication::restoreOverrideCursor();
        };
        const PrintChoice choice = host.Prompts().ChoosePrintSettings(
            host.DialogParent(), printer,
            QString::fromStdString(texts.Caption(caption::PrintPreview)), preview);
        if (choice != PrintChoice::Print)
            return;
    }

    ProgressRun run;
    ProgressWindow::Display progress(host.CommandTexts(), host.DialogParent(), run);
    progress.Show(ProgressKindPrint, PrintProgressSteps(entries),
                  QString::fromStdString(texts.Note(note::PrintProgress)));
    std::vector<std::string> lines;
    const Result<PrintLinesCode> collected =
        CollectPrintLines(entries, lines, codec, &run, lineBytesLimit);
    if (!collected.Done()) {
        progress.Finish();
        // Only running out of memory gets a message; any other failure code returns silently.
        if (collected.Code == PrintLinesCode::OutOfMemory)
            host.ShowMessage(message::Error,
                             " - " + QString::fromStdString(texts.Note(note::PrintLinesTooLarge)));
        return;
    }
    bool cursorSet = false;
    // The callback closes the progress window and sets a busy cursor; cursorSet records whether
    // that cursor must be restored.
    const Result<PrintCode> printed = PrintLines(printer, lines, footer, &run, [&] {
        progress.Finish();
        QApplication::setOverrideCursor(Qt::BusyCursor);
        cursorSet = true;
    });
    progress.Finish();
    if (cursorSet)
        QApplication::restoreOverrideCursor();
    // An empty text means there is nothing to report.
    const QString failure = PrintFailureText(texts, printed);
    if (!failure.isEmpty())
        host.Prompts().Message(host.DialogParent(), failure);
}

} // namespace dk

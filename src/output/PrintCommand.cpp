#include "output/PrintCommand.h"

#include "output/OutputHost.h"
#include "output/PrintLayout.h"
#include "output/Printing.h"
#include "output/ProgressRun.h"
#include "output/ProgressWindow.h"
#include "session/UserPrompts.h"

#include <QApplication>
#include <QWidget>

namespace dk {

void RunPrintCommand(OutputHost& host, std::size_t lineBytesLimit) {
    WindowState& state = host.CommandState();
    if (!state.Shown.HasEntries) {
        host.ShowMessage(message::NoDataToPrint);
        return;
    }
    if (state.Shown.SearchMode)
        return;
    // The progress window lets events run; what the print reads is taken
    // before it does.
    const std::span<ListNode* const> entries = state.Shown.CurrentEntries;
    const TextCodec* codec = state.Codec.get();
    const QString documentName = host.DialogParent()->windowTitle();
    host.EnableCommands(false);
    // Every way out of the command gives the window back.
    struct Reenable {
        OutputHost& host;
        ~Reenable() { host.EnableCommands(true); }
    } reenable{host};

    const bool english = IsLanguage(currentLanguage, "ENG");
    ProgressRun run;
    ProgressWindow::Display progress(host.CommandTexts(), host.DialogParent(), run);
    progress.Show(ProgressKindPrint, PrintProgressSteps(entries),
                  english ? "Printing" : "Прогресс печати");
    const PrintLinesResult collected = CollectPrintLines(entries, codec, &run, lineBytesLimit);
    if (collected.Status != PrintLinesStatus::Done) {
        progress.Finish();
        if (collected.Status == PrintLinesStatus::OutOfMemory)
            host.ShowMessage(message::Error,
                             " - " + QString(english ? "the lines to print do not fit in memory"
                                                     : "строки для печати не помещаются в памяти"));
        return;
    }
    bool cursorSet = false;
    const PrintOutcome printed = PrintLines(collected.Lines, documentName, &run, [&] {
        progress.Finish();
        QApplication::setOverrideCursor(Qt::BusyCursor);
        cursorSet = true;
    });
    progress.Finish();
    if (cursorSet)
        QApplication::restoreOverrideCursor();
    const QString failure = PrintFailureText(printed);
    if (!failure.isEmpty())
        host.Prompts().Message(host.DialogParent(), failure);
}

} // namespace dk

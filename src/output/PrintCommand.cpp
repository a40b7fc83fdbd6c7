#include "output/PrintCommand.h"

#include "app/Mainunit.h"
#include "output/PrintLayout.h"
#include "output/Printing.h"
#include "output/ProgressDisplay.h"
#include "output/ProgressRun.h"

#include <QApplication>

namespace dk {

void RunPrintCommand(TInfoFileForm& form, std::size_t lineBytesLimit) {
    if (!form.State.Shown.HasEntries) {
        form.ShowMessage(message::NoDataToPrint);
        return;
    }
    if (form.State.Shown.SearchMode)
        return;
    // The progress window lets events run; what the print reads is taken
    // before it does.
    const std::span<ListNode* const> entries = form.State.Shown.CurrentEntries;
    const TextCodec* codec = form.State.Codec.get();
    const QString documentName = form.windowTitle();
    form.EnableCommands(false);
    // Every way out of the command gives the window back.
    struct Reenable {
        TInfoFileForm& form;
        ~Reenable() { form.EnableCommands(true); }
    } reenable{form};

    const bool english = IsLanguage(currentLanguage, "ENG");
    ProgressRun run;
    ProgressDisplay progress(form.Texts, &form, run);
    progress.Show(ProgressKindPrint, PrintProgressSteps(entries),
                  english ? "Printing" : "Прогресс печати");
    const PrintLinesResult collected = CollectPrintLines(entries, codec, &run, lineBytesLimit);
    if (collected.Status != PrintLinesStatus::Done) {
        progress.Finish();
        if (collected.Status == PrintLinesStatus::OutOfMemory)
            form.ShowMessage(message::Error,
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
        form.Prompts().Message(&form, failure);
}

} // namespace dk

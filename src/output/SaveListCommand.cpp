#include "output/SaveListCommand.h"

#include "list/ListSaver.h"
#include "output/OutputHost.h"
#include "output/ProgressRun.h"
#include "output/ProgressWindow.h"
#include "texts/FailureReasons.h"
#include "texts/UserPrompts.h"

#include <QApplication>
#include <QFile>

namespace dk {
namespace {

QString Note(const LocaleTexts& texts, std::int32_t index, const QString& listPath) {
    return QString::fromStdString(texts.Note(index)).arg(listPath);
}

// The reason in the interface language; the detail's English words stay
// for the command line.
std::string SaveFailureReason(const LocaleTexts& texts, const Result<SaveCode>& saved) {
    if (saved.SystemError != 0)
        return SystemErrorText(texts, saved.SystemError);
    if (saved.Code == SaveCode::OutOfMemory)
        return texts.Note(note::NotEnoughMemory);
    return texts.Note(note::ListNotWritten);
}

} // namespace

bool RunSaveCommand(OutputHost& host) {
    OpenList& list = host.List();
    const LocaleTexts& texts = host.CommandTexts();
    if (!list.Root()) {
        host.ShowMessage(message::NoDataToSave);
        return false;
    }
    // Nothing may open, close or change the list from here on: the window is
    // disabled before events first run.
    host.EnableCommands(false);
    QApplication::processEvents();
    const QString shownPath = QFile::decodeName(QByteArray::fromStdString(list.Path()));
    bool overwrite = false;
    bool fromFields = false;
    Result<SaveCode> saved;
    for (;;) {
        ProgressRun run;
        ProgressWindow::Display progress(texts, host.DialogParent(), run);
        progress.Show(ProgressKindSaving, SaveProgressTotal(list.Records()),
                      QString::fromStdString(texts.Message(message::SaveProgress)));
        SaveOptions options;
        options.Progress = &run;
        options.FromFields = fromFields;
        saved = list.Save(options, overwrite);
        progress.Finish();
        // Another window or program saved the list meanwhile: its work is not
        // overwritten unless the user says so; and when it was written over
        // in place, the question says what that costs.
        const bool changed = saved.Code == SaveCode::ListChanged && !overwrite;
        const auto& source = list.Records().Source();
        const bool gone =
            saved.Code == SaveCode::OriginalGone || (changed && source && !source->Intact());
        if ((!changed && saved.Code != SaveCode::OriginalGone) || fromFields ||
            host.Prompts().Question(
                host.DialogParent(),
                Note(texts, gone ? note::ListWrittenOver : note::ListChangedOnDisk, shownPath),
                QString::fromStdString(texts.Message(message::Request)),
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            break;
        overwrite = true;
        fromFields = gone;
    }
    host.EnableCommands(true);
    if (saved.Done())
        return true;
    if (saved.Code != SaveCode::Cancelled && saved.Code != SaveCode::ListChanged &&
        saved.Code != SaveCode::OriginalGone)
        host.Prompts().Message(host.DialogParent(),
                               QString::fromStdString(texts.Note(note::SaveFailed)) + " - " +
                                   shownPath + "\n" +
                                   QString::fromStdString(SaveFailureReason(texts, saved)));
    return false;
}

} // namespace dk

/*
 * Saves a window's list with a progress display, holding the window's commands disabled
 * throughout. When the save finds the file changed on disk since its recorded stamp, the user is
 * asked whether to overwrite, and a yes saves once more without the stamp check. Success clears
 * the changed flag and records the stamp just written; other failures are shown with the path and
 * the save's detail, except a cancellation or a declined overwrite.
 */
#include "list/SaveCommand.h"

#include "app/Mainunit.h"
#include "list/ListSaver.h"
#include "output/ProgressDisplay.h"
#include "output/ProgressRun.h"

#include <QApplication>
#include <QFile>

namespace dk {
namespace {

QString ChangedOnDiskQuestion(const QString& listPath) {
    // English when the current language is ENG, Russian otherwise.
    return (IsLanguage(currentLanguage, "ENG")
                ? QString("The list file %1 was changed by another program after it was "
                          "opened.\nOverwrite it?")
                : QString("Файл списка %1 был изменён другой программой после того, как "
                          "его открыли.\nПерезаписать его?"))
        .arg(listPath);
}

} // namespace

bool RunSaveCommand(TInfoFileForm& form, QObject* sender) {
    // With no root there is nothing to write; the commands were not disabled, so nothing needs
    // enabling again.
    if (!form.State.Root()) {
        form.ShowMessage(message::NoDataToSave);
        return false;
    }
    // Nothing may open, close or change the list from here on: the window is
    // disabled before events first run.
    form.OperationSender = sender;
    form.EnableCommands(false);
    QApplication::processEvents();
    const QString shownPath = QFile::decodeName(QByteArray::fromStdString(form.State.ListPath));
    // SaveList compares the file against this stamp; null skips the comparison.
    const ListFileStamp* expected = &form.State.ListStamp;
    SaveResult saved;
    // At most two passes: the second runs only after a yes while `expected` was set, and with it
    // null the break condition then holds.
    for (;;) {
        ProgressRun run;
        ProgressDisplay progress(form.Texts, &form, run);
        progress.Show(ProgressKindSaving, SaveProgressTotal(*form.State.Document),
                      QString::fromStdString(Text(form.Texts.MessageTexts, message::SaveProgress)));
        SaveOptions options;
        options.Progress = &run;
        options.Expected = expected;
        saved = SaveList(*form.State.Document, form.State.ListPath, options);
        progress.Finish();
        // Another window or program saved the list meanwhile: its work is not
        // overwritten unless the user says so.
        if (saved.Error != SaveError::ListChanged || !expected ||
            form.Prompts().Question(
                &form, ChangedOnDiskQuestion(shownPath),
                QString::fromStdString(Text(form.Texts.MessageTexts, message::Request)),
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            break;
        // The user agreed to overwrite: the next pass writes without the check.
        expected = nullptr;
    }
    form.EnableCommands(true);
    if (saved.Error == SaveError::None) {
        form.State.ListChanged = false;
        form.State.ListStamp = saved.Written;
        return true;
    }
    // ListChanged here means the user declined to overwrite, and Cancelled came from the progress
    // display: neither is reported.
    if (saved.Error != SaveError::Cancelled && saved.Error != SaveError::ListChanged)
        form.ShowMessage(message::CreateFileError,
                         " - " + shownPath + "\n" + QString::fromLocal8Bit(saved.Detail.c_str()));
    return false;
}

} // namespace dk

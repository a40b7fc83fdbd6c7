#include "output/SaveListCommand.h"

#include "list/ListSaver.h"
#include "output/OutputHost.h"
#include "output/ProgressRun.h"
#include "output/ProgressWindow.h"
#include "session/UserPrompts.h"

#include <QApplication>
#include <QFile>

namespace dk {
namespace {

QString ChangedOnDiskQuestion(const QString& listPath) {
    return (IsLanguage(currentLanguage, "ENG")
                ? QString("The list file %1 was changed by another program after it was "
                          "opened.\nOverwrite it?")
                : QString("Файл списка %1 был изменён другой программой после того, как "
                          "его открыли.\nПерезаписать его?"))
        .arg(listPath);
}

} // namespace

bool RunSaveCommand(OutputHost& host) {
    WindowState& state = host.CommandState();
    const LocaleTexts& texts = host.CommandTexts();
    if (!state.Root()) {
        host.ShowMessage(message::NoDataToSave);
        return false;
    }
    // Nothing may open, close or change the list from here on: the window is
    // disabled before events first run.
    host.EnableCommands(false);
    QApplication::processEvents();
    const QString shownPath = QFile::decodeName(QByteArray::fromStdString(state.ListPath));
    const ListFileStamp* expected = &state.ListStamp;
    SaveResult saved;
    for (;;) {
        ProgressRun run;
        ProgressWindow::Display progress(texts, host.DialogParent(), run);
        progress.Show(ProgressKindSaving, SaveProgressTotal(*state.Document),
                      QString::fromStdString(Text(texts.MessageTexts, message::SaveProgress)));
        SaveOptions options;
        options.Progress = &run;
        options.Expected = expected;
        saved = SaveList(*state.Document, state.ListPath, options);
        progress.Finish();
        // Another window or program saved the list meanwhile: its work is not
        // overwritten unless the user says so.
        if (saved.Error != SaveError::ListChanged || !expected ||
            host.Prompts().Question(
                host.DialogParent(), ChangedOnDiskQuestion(shownPath),
                QString::fromStdString(Text(texts.MessageTexts, message::Request)),
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            break;
        expected = nullptr;
    }
    host.EnableCommands(true);
    if (saved.Error == SaveError::None) {
        state.ListChanged = false;
        state.ListStamp = saved.Written;
        return true;
    }
    if (saved.Error != SaveError::Cancelled && saved.Error != SaveError::ListChanged)
        host.ShowMessage(message::CreateFileError,
                         " - " + shownPath + "\n" + QString::fromLocal8Bit(saved.Detail.c_str()));
    return false;
}

} // namespace dk

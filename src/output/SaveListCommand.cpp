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

// The file was written over in place: saving can only clear what the
// program never read, and the user decides whether that is acceptable.
QString OverwrittenInPlaceQuestion(const QString& listPath) {
    return (IsLanguage(currentLanguage, "ENG")
                ? QString("The list file %1 was written over by another program after it was "
                          "opened: the bytes of its records that this program does not read are "
                          "no longer there.\nSave the list from what this program holds, with "
                          "those bytes cleared?")
                : QString("Файл списка %1 был перезаписан другой программой после того, как "
                          "его открыли: байтов записей, которые эта программа не читает, в нём "
                          "больше нет.\nСохранить список из того, что известно программе, "
                          "очистив эти байты?"))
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
    bool fromFields = false;
    SaveResult saved;
    for (;;) {
        ProgressRun run;
        ProgressWindow::Display progress(texts, host.DialogParent(), run);
        progress.Show(ProgressKindSaving, SaveProgressTotal(*state.Document),
                      QString::fromStdString(Text(texts.MessageTexts, message::SaveProgress)));
        SaveOptions options;
        options.Progress = &run;
        options.Expected = expected;
        options.FromFields = fromFields;
        saved = SaveList(*state.Document, state.ListPath, options);
        progress.Finish();
        // Another window or program saved the list meanwhile: its work is not
        // overwritten unless the user says so; and when it was written over
        // in place, the question says what that costs.
        const bool changed = saved.Error == SaveError::ListChanged && expected;
        const bool gone =
            saved.Error == SaveError::OriginalGone ||
            (changed && state.Document->Source() && !state.Document->Source()->Intact());
        if ((!changed && saved.Error != SaveError::OriginalGone) || fromFields ||
            host.Prompts().Question(
                host.DialogParent(),
                gone ? OverwrittenInPlaceQuestion(shownPath) : ChangedOnDiskQuestion(shownPath),
                QString::fromStdString(Text(texts.MessageTexts, message::Request)),
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            break;
        expected = nullptr;
        fromFields = gone;
    }
    host.EnableCommands(true);
    if (saved.Error == SaveError::None) {
        state.ListChanged = false;
        state.ListStamp = saved.Written;
        return true;
    }
    if (saved.Error != SaveError::Cancelled && saved.Error != SaveError::ListChanged &&
        saved.Error != SaveError::OriginalGone)
        host.ShowMessage(message::CreateFileError,
                         " - " + shownPath + "\n" + QString::fromLocal8Bit(saved.Detail.c_str()));
    return false;
}

} // namespace dk

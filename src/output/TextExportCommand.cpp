#include "output/TextExportCommand.h"

#include "app/Mainunit.h"
#include "list/ListPaths.h"
#include "output/ProgressDisplay.h"
#include "output/ProgressRun.h"
#include "output/TextExport.h"

#include <QApplication>
#include <QFile>
#include <QToolButton>

namespace dk {

void RunTextExportCommand(TInfoFileForm& form) {
    form.EnableCommands(false);
    // Every way out of the command gives the window back.
    struct Reenable {
        TInfoFileForm& form;
        ~Reenable() { form.EnableCommands(true); }
    } reenable{form};
    if (!form.State.Root()) {
        form.ShowMessage(message::NoDataToExport);
        return;
    }
    if (form.State.Shown.SearchMode)
        return;
    // The dialogs and the progress window let events run; what the export
    // reads is taken before they do.
    const ListNode& root = *form.State.Root();
    const std::string listPath = form.State.ListPath;
    const std::string listName(form.State.Tree.Caption(*form.State.Tree.Root()));
    // Paths are the file system's bytes; Qt's file-name encoding turns them
    // into text for the dialog and the dialog's answer back.
    const QString proposed = QFile::decodeName(
        QByteArray::fromStdString(FolderOf(listPath) + DefaultExportName(listName)));
    const QString chosen =
        form.Prompts().SaveFileName(&form, form.sdSaveText.Title, "*.TXT|*.txt", proposed);
    if (chosen.isEmpty())
        return;
    const std::string path = ExportFileName(QFile::encodeName(chosen).toStdString());
    if (Exists(path) &&
        form.Prompts().Question(
            &form, QString::fromStdString(Text(form.Texts.MessageTexts, message::ReplaceFile)),
            QString::fromStdString(Text(form.Texts.MessageTexts, message::Request)),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    form.OperationSender = form.spbtSaveText;
    QApplication::processEvents();
    ExportFile file;
    ExportResult result = file.Create(path);
    if (result.Status == ExportStatus::Done) {
        ProgressRun run;
        ProgressDisplay progress(form.Texts, &form, run);
        progress.Show(
            ProgressKindExport, static_cast<std::int64_t>(CountNodesBelow(root)),
            QString::fromStdString(Text(form.Texts.MessageTexts, message::ExportProgress)));
        result = WriteTextExport(root, file, LastExportFolder(), &run);
        progress.Finish();
    }
    const std::string failure = ExportMessage(form.Texts, result, path);
    if (!failure.empty())
        form.Prompts().Message(&form, QString::fromStdString(failure));
}

} // namespace dk

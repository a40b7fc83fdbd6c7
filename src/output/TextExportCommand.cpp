#include "output/TextExportCommand.h"

#include "list/ListFileStamp.h"
#include "list/ListPaths.h"
#include "output/OutputHost.h"
#include "output/ProgressRun.h"
#include "output/ProgressWindow.h"
#include "output/TextExport.h"
#include "texts/UserPrompts.h"

#include <QApplication>
#include <QFile>

namespace dk {

void RunTextExportCommand(OutputHost& host, const QString& dialogTitle) {
    const OpenList& list = host.List();
    const BrowseState& browse = host.Browse();
    const LocaleTexts& texts = host.CommandTexts();
    QWidget* const parent = host.DialogParent();
    host.EnableCommands(false);
    // Every way out of the command gives the window back.
    struct Reenable {
        OutputHost& host;
        ~Reenable() { host.EnableCommands(true); }
    } reenable{host};
    if (!list.Root()) {
        host.ShowMessage(message::NoDataToExport);
        return;
    }
    if (browse.Shown.SearchMode)
        return;
    // The dialogs and the progress window let events run; what the export
    // reads is taken before they do.
    const ListNode& root = *list.Root();
    const std::string listPath = list.Path();
    // In a catalogue, the list whose folder is listed.
    const std::string listName(FileNameOf(listPath));
    // Paths are the file system's bytes; Qt's file-name encoding turns them
    // into text for the dialog and the dialog's answer back.
    const QString proposed = QFile::decodeName(
        QByteArray::fromStdString(FolderOf(listPath) + DefaultExportName(listName)));
    const QString chosen =
        host.Prompts().SaveFileName(parent, dialogTitle, "*.TXT|*.txt", proposed);
    if (chosen.isEmpty())
        return;
    const std::string path = ExportFileName(QFile::encodeName(chosen).toStdString());
    // Asked before the question about replacing it: the list is never replaced.
    if (SameFile(StampOfPath(path), StampOfPath(listPath))) {
        host.Prompts().Message(parent, QString::fromStdString(texts.Note(note::ExportOverList)) +
                                           QFile::decodeName(QByteArray::fromStdString(path)));
        return;
    }
    if (Exists(path) &&
        host.Prompts().Question(parent, QString::fromStdString(texts.Message(message::ReplaceFile)),
                                QString::fromStdString(texts.Message(message::Request)),
                                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QApplication::processEvents();
    ExportFile file;
    Result<ExportCode> result = file.Create(path, listPath);
    std::uint64_t files = 0;
    if (result.Done()) {
        ProgressRun run;
        ProgressWindow::Display progress(texts, parent, run);
        progress.Show(ProgressKindExport, static_cast<std::int64_t>(CountNodesBelow(root)),
                      QString::fromStdString(texts.Message(message::ExportProgress)));
        result = WriteTextExport(root, file, LastExportFolder(), &run, &files);
        progress.Finish();
    }
    const std::string failure = ExportMessage(texts, result, path);
    if (!failure.empty())
        host.Prompts().Message(parent, QString::fromStdString(failure));
    // An export with lines shows them in its file; an empty file would say
    // nothing, so the user is told the list held no files to write.
    if (result.Done() && files == 0)
        host.Prompts().Message(parent,
                               QString::fromStdString(texts.Message(message::ExportedNoFiles)) +
                                   QFile::decodeName(QByteArray::fromStdString(path)),
                               QMessageBox::Information);
}

} // namespace dk

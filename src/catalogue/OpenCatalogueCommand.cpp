/*
 * Turns dropped URLs or a chosen folder into list paths, expanding folders with ListsBelow. It
 * opens them all under a progress window through OpenCatalogue, then puts the opened lists into
 * the host in place of what was open. Commands stay disabled while opening runs. Every problem met
 * on the way, from unreadable folders to lists that failed, is gathered into a single message at
 * the end.
 */
#include "catalogue/OpenCatalogueCommand.h"

#include "browse/FolderTreeModel.h"
#include "catalogue/ListsBelow.h"
#include "catalogue/OpenCatalogue.h"
#include "list/ListPaths.h"
#include "output/ProgressRun.h"
#include "output/ProgressWindow.h"
#include "texts/FailureReasons.h"
#include "texts/UserPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace dk {
namespace {

QString Shown(const std::string& path) {
    // Paths travel as the file system's bytes; decodeName turns them into text for display and for
    // Qt's file calls.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The lists opened under a progress window; `cancelled` when the user
// closed it.
CatalogueOpen OpenWithProgress(OpenHost& host, const std::vector<std::string>& paths,
                               bool& cancelled) {
    const LocaleTexts& texts = host.CommandTexts();
    host.EnableCommands(false);
    // Commands come back on at every exit from this function, including an exception thrown while
    // opening.
    struct Reenable {
        OpenHost& host;
        ~Reenable() { host.EnableCommands(true); }
    } reenable{host};
    ProgressRun run;
    ProgressWindow::Display progress(texts, host.DialogParent(), run);
    progress.Show(ProgressKindCatalogue, static_cast<std::int64_t>(paths.size()),
                  QString::fromStdString(texts.Note(note::OpeningCatalogue)));
    // Every list of the catalogue decodes its texts with the codec of the first list open now.
    CatalogueOpen opened = OpenCatalogue(paths, host.Lists().First().Codec(), &run);
    // Read before Finish closes the window.
    cancelled = run.CancelRequested();
    progress.Finish();
    return opened;
}

// Everything that went wrong, in one message: the lists that did not open,
// with the reason each, and the folders that could not be read.
void ReportProblems(OpenHost& host, const CatalogueOpen& opened,
                    const std::vector<UnreadableFolder>& unreadable) {
    const LocaleTexts& texts = host.CommandTexts();
    QStringList lines;
    if (!opened.Failed.empty()) {
        lines << QString::fromStdString(texts.Note(note::CatalogueNotOpened));
        for (const CatalogueFailure& failure : opened.Failed)
            lines << QString::fromStdString(LoadMessage(texts, failure.Outcome.Code, failure.Path));
    }
    if (!unreadable.empty()) {
        lines << QString::fromStdString(texts.Note(note::FoldersUnreadable));
        for (const UnreadableFolder& folder : unreadable)
            lines << Shown(folder.Path) + " - " +
                         QString::fromStdString(folder.SystemError
                                                    ? SystemErrorText(texts, folder.SystemError)
                                                    : folder.Reason);
    }
    if (!lines.isEmpty())
        host.Prompts().Message(host.DialogParent(), lines.join('\n'));
}

} // namespace

CatalogueSource DroppedCatalogue(const QList<QUrl>& urls) {
    CatalogueSource source;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        // The URL carries the name's bytes percent-encoded; taken from there,
        // a name that is not valid UTF-8 still names its file.
        const std::string path =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
        // A file counts as a list only if DroppedList, asked one URL at a time, accepts it.
        if (QFileInfo(Shown(path)).isDir())
            source.Folders.push_back(path);
        else if (!DroppedList({url}).empty())
            source.Lists.push_back(path);
    }
    return source;
}

void RunChooseCatalogueCommand(OpenHost& host) {
    const LocaleTexts& texts = host.CommandTexts();
    const std::string& open = host.List().Path();
    // Starts from the open list's folder, or from the folder remembered last when no list is open.
    const QString start = open.empty() ? host.LastListFolder() : Shown(FolderOf(open));
    const QString chosen = host.Prompts().FolderName(
        host.DialogParent(), QString::fromStdString(texts.Note(note::CatalogueFolderTitle)), start);
    if (chosen.isEmpty())
        return;
    // The chosen name goes back to file-system bytes with encodeName; no lists are named one by
    // one.
    RunOpenCatalogueCommand(host, {{}, {QFile::encodeName(chosen).toStdString()}});
}

void RunOpenCatalogueCommand(OpenHost& host, const CatalogueSource& source) {
    const LocaleTexts& texts = host.CommandTexts();
    std::vector<std::string> paths = source.Lists;
    std::vector<UnreadableFolder> unreadable;
    for (const std::string& folder : source.Folders) {
        ListsFound found;
        const Result<ListsBelowCode> listed = ListsBelow(folder, found);
        // When the folder itself fails, `found` stays empty, so the two inserts below add nothing
        // for it.
        if (!listed.Done())
            unreadable.push_back({folder, listed.Detail, listed.SystemError});
        else if (found.Lists.empty() && found.Unreadable.empty())
            host.Prompts().Message(
                host.DialogParent(),
                QString::fromStdString(texts.Note(note::CatalogueEmpty)).arg(Shown(folder)));
        paths.insert(paths.end(), found.Lists.begin(), found.Lists.end());
        unreadable.insert(unreadable.end(), found.Unreadable.begin(), found.Unreadable.end());
    }
    // With no list to open, only unreadable folders can be reported, and what is open stays
    // untouched.
    if (paths.empty()) {
        ReportProblems(host, {}, unreadable);
        return;
    }
    // Asked only once there is something to open, so a folder without lists never raises the
    // question.
    if (!MayReleaseList(host))
        return;

    bool cancelled = false;
    CatalogueOpen opened = OpenWithProgress(host, paths, cancelled);
    // A cancel leaves the window as it was; the lists opened so far go.
    if (cancelled)
        return;
    // When none opened, the current lists stay, yet the failures are still reported below.
    if (!opened.Opened.empty()) {
        BrowseState& browse = host.Browse();
        {
            FolderTreeModel::TreeChange change(host.TreeModel(), browse.Tree);
            browse.Shown.SearchMode = false;
            DiscardShownList(host);
            // Each opened list's tree becomes a new top node, and its list is moved in the same
            // loop, so both keep the order of `paths`.
            std::vector<std::unique_ptr<OpenList>> lists;
            for (const auto& list : opened.Opened) {
                browse.Tree.Append(std::move(list->Tree));
                lists.push_back(std::move(list->List));
            }
            host.Lists().Replace(std::move(lists));
            change.Done();
        }
        // The remembered folder is that of the first list in the new set.
        host.RememberListFolder(Shown(FolderOf(host.Lists().First().Path())));
        host.ShowOpenedList();
        // Lets pending events, such as drawing the newly shown list, run before the problems
        // message.
        QApplication::processEvents();
    }
    ReportProblems(host, opened, unreadable);
}

} // namespace dk

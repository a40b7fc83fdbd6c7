#include "output/OpenListCommand.h"

#include "browse/FolderTreeModel.h"
#include "list/ListPaths.h"
#include "output/SaveListCommand.h"
#include "texts/UserPrompts.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <optional>

namespace dk {
namespace {

QString Shown(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ChooseListFile(OpenHost& host) {
    const std::string& open = host.List().Path();
    const QString folder = open.empty() ? host.LastListFolder() : Shown(FolderOf(open));
    const LocaleTexts& texts = host.CommandTexts();
    const QString chosen = host.Prompts().OpenFileName(
        host.DialogParent(), QString::fromStdString(texts.Caption(caption::Open)),
        QString::fromStdString(texts.Caption(caption::OpenFilter)), folder);
    return QFile::encodeName(chosen).toStdString();
}

// The old list is let go once reading starts, whatever the outcome: nothing
// shown may refer to it any more.
} // namespace

void DiscardShownList(OpenHost& host) {
    BrowseState& browse = host.Browse();
    host.ReplaceRows([&] { browse.Shown.Clear(); });
    browse.History = {};
    browse.Search = {};
    browse.Tree.Clear();
}

std::string DroppedList(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        // The URL carries the name's bytes percent-encoded; taken from there,
        // a name that is not valid UTF-8 still names its file.
        const std::string path =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
        const std::string name = FileNameOf(path);
        const auto dot = name.rfind('.');
        // The extension exactly as written: ".DK" is not a list.
        if (dot != std::string::npos && name.compare(dot, std::string::npos, ".dk") == 0)
            return path;
    }
    return {};
}

bool MayReleaseList(OutputHost& host) {
    const std::vector<OpenList*> changed = host.Lists().Changed();
    if (changed.empty())
        return true;
    const LocaleTexts& texts = host.CommandTexts();
    QString question = QString::fromStdString(texts.Message(message::SaveChanges));
    // Of several lists, the question names those that would lose their changes.
    if (host.Lists().IsCatalogue()) {
        QStringList names;
        for (const OpenList* list : changed)
            names << Shown(FileNameOf(list->Path()));
        question = QString::fromStdString(texts.Note(note::SaveChangesToLists))
                       .arg(names.join(QStringLiteral("\n")));
    }
    const auto answer = host.Prompts().Question(
        host.DialogParent(), question, QString::fromStdString(texts.Message(message::Request)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No)
        return true;
    // A save that did not complete keeps the list, and the changes.
    return answer == QMessageBox::Yes && RunSaveCommand(host);
}

void RunOpenCommand(OpenHost& host, OpenSource source, std::string fileName) {
    if (source != OpenSource::CommandLine)
        host.BeforeOpen();
    if (source == OpenSource::Dialog && (fileName = ChooseListFile(host)).empty())
        return;
    // Asked once the file is known, so a cancelled dialog asks nothing.
    if (!MayReleaseList(host))
        return;

    // The busy window stands over the whole load, unpacking included, which
    // takes most of its time; the tree's model is reset from the moment
    // reading starts until the new tree stands.
    // A catalogue's first list takes the one opened, the others go.
    OpenList& list = host.Lists().First();
    BrowseState& browse = host.Browse();
    host.ShowBusyWindow(BusyOperation::Loading);
    std::optional<FolderTreeModel::TreeChange> treeChange;
    const Result<LoadCode> opened = list.Open(fileName, &browse.Tree, [&] {
        browse.Shown.SearchMode = false;
        treeChange.emplace(host.TreeModel(), browse.Tree);
        DiscardShownList(host);
        host.Lists().LetOthersGo();
    });
    if (!opened.Done()) {
        // After reading started the old list is gone and the new one did not
        // come: an empty window. Before, the old list stays.
        treeChange.reset();
        host.CloseBusyWindow();
        host.Prompts().Message(
            host.DialogParent(),
            QString::fromStdString(LoadMessage(host.CommandTexts(), opened.Code, fileName)));
        return;
    }
    browse.Tree.Attach(list.Records(), FileNameOf(fileName));
    treeChange->Done();
    treeChange.reset();
    host.CloseBusyWindow();
    host.RememberListFolder(Shown(FolderOf(fileName)));
    host.ShowOpenedList();
    QApplication::processEvents();
}

} // namespace dk

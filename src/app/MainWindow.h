#pragma once

#include "app/CommandLine.h"
#include "app/WindowStatus.h"
#include "browse/BrowseState.h"
#include "browse/FileIcons.h"
#include "browse/Navigation.h"
#include "browse/OpenLists.h"
#include "browse/ResultNameColumn.h"
#include "list/OpenList.h"
#include "marks/CommentCommand.h"
#include "marks/Marks.h"
#include "output/OpenListCommand.h"
#include "search/SearchCommand.h"
#include "texts/LocaleTexts.h"
#include "texts/UserPrompts.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QMenu;
class QSplitter;
class QTableView;
class QToolButton;
class QTreeView;

namespace dk {

class FolderTreeModel;
class ListViewModel;
class AboutDialog;
class CommentDialog;
class SearchDialog;
class BusyWindow;
class FieldSearch;
class SearchField;
struct WindowAction;

// The main window. It owns the loaded list and everything that lives longer
// than one command, and wires the actions to the commands; the commands'
// logic lives in their subsystems, which reach the window through the small
// host interfaces it implements.
class MainWindow : public QMainWindow,
                   public SearchHost,
                   public CommentHost,
                   public OpenHost,
                   private NavigationView {
    Q_OBJECT
public:
    // `prompts` answers message boxes and file dialogs; the real ones when null.
    explicit MainWindow(const StartupOptions& options, UserPrompts* prompts = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // The list whose folder is listed, every open list, and what the window
    // shows of them, for reading.
    const OpenList& OpenedList() const { return const_cast<MainWindow*>(this)->List(); }
    const OpenLists& OpenedLists() const { return lists_; }
    const BrowseState& Browsing() const { return browse_; }

    // The commands, as the actions run them.
    void openList();
    void openCatalogue();
    void focusSearchField();
    void goBack() { navigation_.Back(); }
    void goForward() { navigation_.Forward(); }
    void goUp() { navigation_.Up(); }
    void goToFolder() { navigation_.GoToResultFolder(); }
    void search();
    void markNeeded();
    void markNotNeeded();
    void clearMarks();
    void comment();
    // True when the save completed; a cancelled or failed one keeps the old
    // list file and the unsaved changes.
    bool saveList();
    void printList();
    void exportText();
    void showAbout();

    // True while a long operation holds the list: its commands are disabled,
    // or a busy or progress window is shown. Then nothing opens, closes or
    // changes the list, whichever way it is asked for.
    bool LongOperationRunning() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The file dialogs' texts; the dialogs themselves are made when run.
    struct FileDialogTexts {
        QString Title;
        QString Filter;
    };

    void Guarded(const std::function<void()>& command);
    void CreateActions();
    void CreateToolbar();
    void CreateTree();
    void CreateList();
    void CreateContextMenu();
    // Builds the text tables and puts the texts of the current language on
    // the actions, the list's columns, the file dialogs and the About window.
    // Runs every time the window is shown.
    void LoadInterfaceTexts();
    void CheckListArgument();
    void OpenPendingList();
    // The command line names several lists or a catalogue's folder.
    bool StartsWithCatalogue() const;
    // A row of the result view chosen by Enter or a double click.
    void OpenChosenRow();
    bool AcceptsDrops() const;
    void RunMark(MarkCommand command);
    void showContextMenu(const QPoint& at);
    // A folder of the tree chosen by a click or by the keyboard: listed, as
    // navigation decides.
    void ChooseTreeNode(FolderTreeNode* node);
    QAction* ActionNamed(const char* name) const;
    // The title, the status bar and the result view's columns and commands,
    // as the list and the view now are.
    void UpdateStatus();
    void UpdateStatusSoon();
    QString HintText(const Hint& hint) const;

    // What the commands use of the window.
    OpenList& List() override;
    OpenLists& Lists() override { return lists_; }
    BrowseState& Browse() override { return browse_; }
    void ShowMessage(int messageIndex, const QString& suffix = {}) override;
    const LocaleTexts& CommandTexts() const override { return texts_; }
    QWidget* DialogParent() override { return this; }
    UserPrompts& Prompts() override { return *prompts_; }
    void EnableCommands(bool enabled) override;
    void ShowBusyWindow(BusyOperation operation) override;
    void CloseBusyWindow() override;
    std::vector<std::size_t> SelectedRows() const override;
    QString DecodeText(std::string_view bytes) const override;
    void ShowComment(std::size_t row, const QString& text) override;
    QString LastListFolder() const override;
    void RememberListFolder(const QString& folder) override;
    void BeforeOpen() override;
    FolderTreeModel& TreeModel() override { return *treeModel_; }
    void ShowOpenedList() override;

    // Navigation's view of the window; ReplaceRows serves the search too.
    FolderTreeNode* SelectedTreeNode() const override;
    void SelectTreeNode(FolderTreeNode* node) override;
    void ExpandTreeNode(FolderTreeNode* node) override;
    void CollapseTreeNode(FolderTreeNode* node) override;
    void ReplaceRows(const std::function<void()>& change) override;
    std::optional<std::size_t> FirstSelectedRow() const override;
    void SelectRow(std::size_t row, bool focus) override;
    void SetBackHint(const Hint& hint) override;
    void SetForwardHint(const Hint& hint) override;
    void RepaintAfterTreeClick() override;

    StartupOptions options_;
    QtUserPrompts qtPrompts_;
    UserPrompts* prompts_;
    LocaleTexts texts_;
    OpenLists lists_;
    BrowseState browse_;
    FileIcons fileIcons_;
    Navigation navigation_;

    QWidget* toolbar_ = nullptr;
    QTreeView* folderTree_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QTableView* detailList_ = nullptr;
    SearchField* searchField_ = nullptr;
    FieldSearch* fieldSearch_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    std::vector<QAction*> contextMenuItems_;
    FolderTreeModel* treeModel_ = nullptr;
    ListViewModel* listModel_ = nullptr;
    SearchDialog* searchDialog_ = nullptr;
    AboutDialog* aboutDialog_ = nullptr;
    CommentDialog* commentDialog_ = nullptr;
    BusyWindow* busyWindow_ = nullptr;
    FileDialogTexts exportDialog_;
    std::unique_ptr<WindowStatus> status_;
    bool statusPending_ = false;
    ResultNameColumn resultNameColumn_;

    // How the next open finds its file: the command line's list at the first
    // show, or else the Open dialog.
    OpenSource openSource_ = OpenSource::Dialog;
    bool busy_ = false;
    bool shownOnce_ = false;
};

} // namespace dk

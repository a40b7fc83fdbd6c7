#pragma once

#include "app/CommandLine.h"
#include "browse/CommandHost.h"
#include "browse/FileIcons.h"
#include "browse/Navigation.h"
#include "browse/WindowState.h"
#include "list/ListContainer.h"
#include "session/LocaleTexts.h"
#include "session/UserPrompts.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QFrame;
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

// The main window. It owns the loaded list and everything that lives longer
// than one command, and wires the controls to the commands; the commands'
// logic lives in their subsystems.
class MainWindow : public QMainWindow, public CommandHost, private NavigationView {
    Q_OBJECT
public:
    // `prompts` answers message boxes and file dialogs; the real ones when null.
    explicit MainWindow(const StartupOptions& options, UserPrompts* prompts = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // The controls, by the names the program gives them.
    QWidget* toolbar = nullptr;
    QToolButton* openButton = nullptr;
    QToolButton* backButton = nullptr;
    QToolButton* forwardButton = nullptr;
    QToolButton* upButton = nullptr;
    QToolButton* searchButton = nullptr;
    QToolButton* neededButton = nullptr;
    QToolButton* notNeededButton = nullptr;
    QToolButton* clearButton = nullptr;
    QToolButton* saveButton = nullptr;
    QToolButton* printButton = nullptr;
    QToolButton* exportButton = nullptr;
    QToolButton* aboutButton = nullptr;
    QTreeView* folderTree = nullptr;
    QSplitter* splitter = nullptr;
    QTableView* detailList = nullptr;
    QMenu* contextMenu = nullptr;
    QAction* markNeededItem = nullptr;
    QAction* markNotNeededItem = nullptr;
    QAction* clearMarksItem = nullptr;
    QAction* commentItem = nullptr;
    QAction* helpAction = nullptr;
    QAction* commentAction = nullptr;
    QAction* markNeededAction = nullptr;
    QAction* markNotNeededAction = nullptr;
    QAction* clearMarksAction = nullptr;

    // The file dialogs' texts; the dialogs themselves are made when run.
    struct FileDialog {
        QString Title;
        QString Filter;
        QString FileName;
    };
    FileDialog openDialog, exportDialog, damagedListDialog;

    // The dialogs, made with the window and kept for the whole run.
    SearchDialog* searchDialog = nullptr;
    AboutDialog* aboutDialog = nullptr;
    CommentDialog* commentDialog = nullptr;

    LocaleTexts Texts;
    WindowState State;
    bool OpenPending = false;
    bool OpenFromDrop = false;
    QObject* OperationSender = nullptr;

    UserPrompts& Prompts() override { return *prompts_; }

    FolderTreeModel& TreeModel() { return *treeModel_; }
    ListViewModel& ListModel() override { return *listModel_; }
    Navigation& Navigator() { return navigation_; }

    // Commands.
    void openList(QObject* sender);
    void goBack() { navigation_.Back(); }
    void goForward() { navigation_.Forward(); }
    void goUp() { navigation_.Up(); }
    void search();
    void markNeeded();
    void markNotNeeded();
    void clearMarks();
    void comment();
    // True when the save completed; a cancelled or failed one keeps the old
    // list file and the unsaved changes.
    bool saveList(QObject* sender);
    void printList();
    void exportText();
    void showAbout();

    // Text of a hint as navigation sets it.
    QString HintText(const Hint& hint) const;

    // What the commands use of the window.
    WindowState& CommandState() override { return State; }
    const LocaleTexts& CommandTexts() const override { return Texts; }
    QWidget* CommandWindow() override { return this; }
    void ShowMessage(int messageIndex, const QString& suffix = {}) override;
    void SetOperationSender(QObject* sender) override { OperationSender = sender; }
    // The busy window for the running operation, chosen by OperationSender;
    // the window takes no input until it is closed.
    void ShowBusyWindow() override;
    void CloseBusyWindow() override;
    // While a long operation runs, nothing but its own window takes input.
    void EnableCommands(bool enabled) override;
    // True while a long operation holds the list: its commands are disabled,
    // or a busy or progress window is shown. Then nothing opens, closes or
    // changes the list, whichever way it is asked for.
    bool LongOperationRunning() const;
    std::vector<std::size_t> SelectedRows() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Guarded(const std::function<void()>& command);
    void Wire(QToolButton* button, std::function<void()> command);
    void Wire(QAction* action, std::function<void()> command);
    void CreateToolbar();
    void CreateTree();
    void CreateList();
    void CreateActions();
    void CheckListArgument();
    void OpenPendingList();
    // Before the loaded list is let go (closing, opening another): with
    // unsaved marks or comments, the user saves them, drops them or keeps the
    // list. True when the list may go.
    bool MayReleaseList();
    bool AcceptsDrops() const;
    void RunMark(bool (*command)(WindowState&, const std::vector<std::size_t>&));
    void showContextMenu(const QPoint& at);
    void DiscardList();

    // Navigation's view of the window.
    FolderTreeNode* SelectedTreeNode() const override;
    void SelectTreeNode(FolderTreeNode* node) override;
    void ExpandTreeNode(FolderTreeNode* node) override;
    void CollapseTreeNode(FolderTreeNode* node) override;
    void RowsReplaced() override;
    std::optional<std::size_t> FirstSelectedRow() const override;
    void SelectRow(std::size_t row, bool focus) override;
    void SetBackHint(const Hint& hint) override;
    void SetForwardHint(const Hint& hint) override;
    void RepaintAfterTreeClick() override;

    StartupOptions options_;
    QtUserPrompts qtPrompts_;
    UserPrompts* prompts_;
    ListContainer container_;
    FileIcons fileIcons_;
    Navigation navigation_;
    FolderTreeModel* treeModel_ = nullptr;
    ListViewModel* listModel_ = nullptr;
    BusyWindow* busyWindow_ = nullptr;
    std::string droppedList_; // the file system's bytes of the dropped list
    bool busy_ = false;
    bool shownOnce_ = false;
};

} // namespace dk

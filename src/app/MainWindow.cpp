#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/InterfaceTexts.h"
#include "browse/FileIcons.h"
#include "browse/FolderTreeModel.h"
#include "browse/ListViewModel.h"
#include "browse/ListingTexts.h"
#include "list/ListLoader.h"
#include "list/ListPaths.h"
#include "marks/CommentCommand.h"
#include "marks/CommentDialog.h"
#include "marks/CommentRules.h"
#include "marks/Marks.h"
#include "output/BusyWindow.h"
#include "output/PrintCommand.h"
#include "output/SaveListCommand.h"
#include "output/TextExportCommand.h"
#include "search/SearchCommand.h"
#include "search/SearchDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace dk {
namespace {

// The toolbar, left to right: left edge and width of each button.
struct ButtonPlace {
    QToolButton* MainWindow::*button;
    int left;
    int width;
};

// The selection looks the same whether or not the view has the focus.
void KeepSelectionVisible(QAbstractItemView* view) {
    QPalette palette = view->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    view->setPalette(palette);
}

QIcon Glyph(const char* themeName, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(themeName, QApplication::style()->standardIcon(fallback));
}

} // namespace

MainWindow::MainWindow(const StartupOptions& options, UserPrompts* prompts, QWidget* parent)
    : QMainWindow(parent), options_(options), prompts_(prompts ? prompts : &qtPrompts_),
      navigation_(State, *this) {
    setObjectName("MainWindow");
    setWindowTitle(ApplicationTitle);
    // The layout is measured for a small 8-point sans-serif face of Arial's
    // proportions; the font system substitutes when it is not installed.
    QFont small("Liberation Sans", 8);
    small.setStyleHint(QFont::SansSerif);
    setFont(small);
    resize(922, 499);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    std::string error;
    State.Codec =
        TextCodec::Create(options.Encoding.empty() ? DefaultEncoding : options.Encoding, &error);
    if (!State.Codec)
        State.Codec = TextCodec::Create(DefaultEncoding);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateToolbar();
    layout->addWidget(toolbar);
    splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName("splitter");
    splitter->setHandleWidth(3);
    splitter->setChildrenCollapsible(false);
    CreateTree();
    CreateList();
    splitter->addWidget(folderTree);
    splitter->addWidget(detailList);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({201, 922 - 201 - 3});
    layout->addWidget(splitter, 1);
    setCentralWidget(central);
    statusBar()->setFixedHeight(19);
    statusBar()->setSizeGripEnabled(true);
    CreateActions();

    // The window never gets narrower than the toolbar's last button plus 15,
    // nor 200 pixels high or less.
    setMinimumSize(aboutButton->x() + aboutButton->width() + 15, 201);
    setAcceptDrops(true);
    searchDialog = new SearchDialog(Texts, this);
    aboutDialog = new AboutDialog(Texts, this);
    commentDialog = new CommentDialog(Texts, this);
    commentDialog->SetLineJoin(JoinCommentLines);
    // The tables are filled again when the window is shown; a failure found
    // before that must not be reported with empty texts.
    BuildInterfaceTexts(Texts);
    if (!FileIcons::InitShellIcons())
        prompts_->Message(nullptr,
                          QString::fromStdString(Text(Texts.MessageTexts, message::InitError)) +
                              " shared-mime-info",
                          QMessageBox::Critical,
                          QString::fromStdString(Text(Texts.MessageTexts, message::Error)));
    CheckListArgument();
}

MainWindow::~MainWindow() {
    // The models refer to the state; they go first.
    detailList->setModel(nullptr);
    folderTree->setModel(nullptr);
    FreeTree(State.Document);
}

void MainWindow::Guarded(const std::function<void()>& command) {
    // A long operation still holds the list; nothing else may start meanwhile,
    // whichever way it is asked for.
    if (LongOperationRunning())
        return;
    // Commands report the failures they expect themselves; anything else
    // (memory running out, say) ends the command with a word to the user
    // instead of escaping into the event loop.
    try {
        command();
    } catch (const std::exception& error) {
        if (busyWindow_)
            CloseBusyWindow();
        EnableCommands(true);
        QApplication::restoreOverrideCursor();
        prompts_->Message(this,
                          QString::fromStdString(Text(Texts.MessageTexts, message::Error)) + " - " +
                              QString::fromLocal8Bit(error.what()),
                          QMessageBox::Critical);
    }
}

void MainWindow::Wire(QToolButton* button, std::function<void()> command) {
    connect(button, &QToolButton::clicked, this, [this, command] { Guarded(command); });
}

void MainWindow::Wire(QAction* action, std::function<void()> command) {
    connect(action, &QAction::triggered, this, [this, command] { Guarded(command); });
}

void MainWindow::CreateToolbar() {
    toolbar = new QWidget(this);
    toolbar->setObjectName("toolbar");
    toolbar->setFixedHeight(53);
    const bool english = IsLanguage(currentLanguage, "ENG");
    const ButtonPlace places[] = {
        {&MainWindow::openButton, 0, 52},
        {&MainWindow::backButton, 54, 52},
        {&MainWindow::forwardButton, 106, 52},
        {&MainWindow::upButton, 158, 52},
        {&MainWindow::searchButton, 210, 57},
        {&MainWindow::neededButton, 268, 61},
        {&MainWindow::notNeededButton, 329, 61},
        {&MainWindow::clearButton, 390, 61},
        {&MainWindow::saveButton, 451, 61},
        {&MainWindow::printButton, 514, 61},
        {&MainWindow::exportButton, 575, 61},
        {&MainWindow::aboutButton, 636, english ? 61 : 75},
    };
    const char* const names[] = {"openButton",   "backButton",   "forwardButton",   "upButton",
                                 "searchButton", "neededButton", "notNeededButton", "clearButton",
                                 "saveButton",   "printButton",  "exportButton",    "aboutButton"};
    int i = 0;
    for (const ButtonPlace& place : places) {
        auto* button = new QToolButton(toolbar);
        button->setObjectName(names[i++]);
        button->setGeometry(place.left, 2, place.width, 48);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setIconSize(QSize(24, 24));
        button->setStyleSheet("QToolButton { padding: 1px; }");
        this->*(place.button) = button;
    }
    for (const int x : {0, 53, 266, 512, 635}) {
        auto* line = new QFrame(toolbar);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(x, 2, 2, 48);
        line->lower();
    }
    openButton->setIcon(Glyph("document-open", QStyle::SP_DialogOpenButton));
    backButton->setIcon(Glyph("go-previous", QStyle::SP_ArrowBack));
    forwardButton->setIcon(Glyph("go-next", QStyle::SP_ArrowForward));
    upButton->setIcon(Glyph("go-up", QStyle::SP_ArrowUp));
    searchButton->setIcon(Glyph("edit-find", QStyle::SP_FileDialogContentsView));
    saveButton->setIcon(Glyph("document-save", QStyle::SP_DialogSaveButton));
    printButton->setIcon(Glyph("document-print", QStyle::SP_FileDialogDetailedView));
    exportButton->setIcon(Glyph("document-export", QStyle::SP_FileIcon));
    aboutButton->setIcon(Glyph("help-about", QStyle::SP_MessageBoxInformation));

    Wire(openButton, [this] { openList(openButton); });
    Wire(backButton, [this] { goBack(); });
    Wire(forwardButton, [this] { goForward(); });
    Wire(upButton, [this] { goUp(); });
    Wire(searchButton, [this] { search(); });
    Wire(saveButton, [this] { saveList(saveButton); });
    Wire(printButton, [this] { printList(); });
    Wire(exportButton, [this] { exportText(); });
    Wire(aboutButton, [this] { showAbout(); });
}

void MainWindow::CreateTree() {
    folderTree = new QTreeView(this);
    folderTree->setObjectName("folderTree");
    treeModel_ = new FolderTreeModel(State.Tree, this);
    treeModel_->SetCodec(State.Codec.get());
    treeModel_->SetImages(FileIcons::LoadTreeIcons());
    folderTree->setModel(treeModel_);
    folderTree->setHeaderHidden(true);
    folderTree->setIndentation(19);
    folderTree->setUniformRowHeights(true);
    folderTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    folderTree->setSelectionMode(QAbstractItemView::SingleSelection);
    folderTree->setMinimumWidth(30);
    KeepSelectionVisible(folderTree);
    folderTree->viewport()->installEventFilter(this);
    connect(folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                treeModel_->SetSelectedNode(FolderTreeModel::NodeAt(current));
            });
    // The model is reset with every list; the selection model stays.
    connect(treeModel_, &QAbstractItemModel::modelReset, this,
            [this] { treeModel_->SetSelectedNode(nullptr); });
}

void MainWindow::CreateList() {
    detailList = new QTableView(this);
    detailList->setObjectName("detailList");
    listModel_ = new ListViewModel(State.Shown, this);
    listModel_->SetCodec(State.Codec.get());
    listModel_->SetIcons(&fileIcons_);
    listModel_->SetFont(detailList->font());
    detailList->setModel(listModel_);
    detailList->setSelectionBehavior(QAbstractItemView::SelectRows);
    detailList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    detailList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    detailList->setShowGrid(true);
    detailList->setWordWrap(false);
    detailList->setTabKeyNavigation(false);
    detailList->setIconSize(QSize(16, 16));
    detailList->setCornerButtonEnabled(false);
    QHeaderView* rows = detailList->verticalHeader();
    rows->hide();
    // Fixed row heights keep a million rows cheap to lay out.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(qMax(18, detailList->fontMetrics().height() + 4));
    QHeaderView* columns = detailList->horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    const int widths[] = {150, 87, 121, 120, 70, 139};
    for (int column = 0; column < ColumnCount; ++column)
        columns->resizeSection(column, widths[column]);
    KeepSelectionVisible(detailList);
    detailList->setContextMenuPolicy(Qt::CustomContextMenu);
    detailList->installEventFilter(this);
    detailList->viewport()->installEventFilter(this);
    connect(detailList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.isEmpty())
                    navigation_.RowSelected();
            });
}

void MainWindow::CreateActions() {
    auto makeAction = [this](const char* name) {
        auto* action = new QAction(this);
        action->setObjectName(name);
        addAction(action);
        return action;
    };
    helpAction = makeAction("helpAction");
    helpAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    helpAction->setShortcutContext(Qt::WindowShortcut);
    commentAction = makeAction("commentAction");
    markNeededAction = makeAction("markNeededAction");
    markNotNeededAction = makeAction("markNotNeededAction");
    clearMarksAction = makeAction("clearMarksAction");
    Wire(helpAction, [this] { showAbout(); });
    Wire(commentAction, [this] { comment(); });
    Wire(markNeededAction, [this] { markNeeded(); });
    Wire(markNotNeededAction, [this] { markNotNeeded(); });
    Wire(clearMarksAction, [this] { clearMarks(); });
    markNeededAction->setIcon(Glyph("emblem-default", QStyle::SP_DialogApplyButton));
    markNotNeededAction->setIcon(Glyph("edit-delete", QStyle::SP_DialogDiscardButton));
    clearMarksAction->setIcon(Glyph("edit-clear", QStyle::SP_DialogResetButton));
    neededButton->setDefaultAction(markNeededAction);
    notNeededButton->setDefaultAction(markNotNeededAction);
    clearButton->setDefaultAction(clearMarksAction);

    contextMenu = new QMenu(this);
    contextMenu->setObjectName("contextMenu");
    auto menuItem = [this](const char* name, QAction* action) {
        // A menu item of its own, bound to its action, so hiding it hides it
        // in the menu only.
        auto* item = contextMenu->addAction(action->icon(), action->text());
        item->setObjectName(name);
        connect(item, &QAction::triggered, action, &QAction::trigger);
        connect(action, &QAction::changed, item, [item, action] {
            item->setText(action->text());
            item->setToolTip(action->toolTip());
        });
        return item;
    };
    markNeededItem = menuItem("markNeededItem", markNeededAction);
    markNotNeededItem = menuItem("markNotNeededItem", markNotNeededAction);
    clearMarksItem = menuItem("clearMarksItem", clearMarksAction);
    commentItem = menuItem("commentItem", commentAction);
    connect(detailList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Guarded([&] { showContextMenu(at); }); });
}

void MainWindow::CheckListArgument() {
    const std::string& argument = options_.ListArgument;
    if (argument.empty())
        return;
    if (IsFile(argument)) {
        OpenPending = true;
        return;
    }
    const QString name = QFile::decodeName(QByteArray::fromStdString(argument));
    const bool english = IsLanguage(currentLanguage, "ENG");
    prompts_->Message(nullptr, (english ? "File not found " : "Не найден файл: ") + name,
                      QMessageBox::Critical, english ? "Error" : "Ошибка");
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    LoadInterfaceTexts(*this);
    if (OpenPending && !shownOnce_)
        // After the window has appeared, so the busy window stands over it.
        QMetaObject::invokeMethod(this, &MainWindow::OpenPendingList, Qt::QueuedConnection);
    shownOnce_ = true;
}

void MainWindow::OpenPendingList() {
    if (OpenPending)
        Guarded([this] { openList(this); });
}

void MainWindow::ShowMessage(int messageIndex, const QString& suffix) {
    prompts_->Message(this,
                      QString::fromStdString(Text(Texts.MessageTexts, messageIndex)) + suffix);
}

void MainWindow::ShowBusyWindow() {
    std::optional<std::int32_t> text;
    if (OperationSender == openButton)
        text = caption::BusyLoading;
    else if (OperationSender == exportButton)
        text = caption::BusySaving;
    else if (OperationSender == searchButton)
        text = caption::BusySearching;
    // The busy window lets events run as it appears; by then nothing else
    // may start.
    EnableCommands(false);
    busyWindow_ = new BusyWindow(Texts, this);
    busyWindow_->ShowBusy(text);
}

void MainWindow::CloseBusyWindow() {
    if (busyWindow_)
        busyWindow_->close();
    busyWindow_ = nullptr;
    EnableCommands(true);
}

bool MainWindow::LongOperationRunning() const {
    // Every command that shows a busy or progress window takes the controls
    // away for as long as it shows it.
    return busy_ || busyWindow_;
}

void MainWindow::EnableCommands(bool enabled) {
    // The window object itself stays enabled: disabling it would disable the
    // progress window too, and with it the user's only way to cancel.
    busy_ = !enabled;
    centralWidget()->setEnabled(enabled);
    for (QAction* action : actions())
        action->setEnabled(enabled);
}

std::vector<std::size_t> MainWindow::SelectedRows() const {
    std::vector<std::size_t> rows;
    for (const QItemSelectionRange& range : detailList->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(static_cast<std::size_t>(row));
    return rows;
}

void MainWindow::DiscardList() {
    // Nothing may refer to the old tree once it is gone.
    treeModel_->BeginReset();
    State.Shown.Clear();
    listModel_->RowsReplaced();
    State.History = {};
    FreeTree(State.Document);
    State.Tree.Clear();
}

bool MainWindow::MayReleaseList() {
    if (!State.Root() || !State.ListChanged)
        return true;
    const auto answer = prompts_->Question(
        this, QString::fromStdString(Text(Texts.MessageTexts, message::SaveChanges)),
        QString::fromStdString(Text(Texts.MessageTexts, message::Request)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No)
        return true;
    // A save that did not complete keeps the list, and the changes.
    if (answer == QMessageBox::Yes)
        return saveList(nullptr);
    return false;
}

void MainWindow::openList(QObject* sender) {
    if (LongOperationRunning())
        return;
    std::string fileName;
    if (OpenPending) {
        OpenPending = false;
        fileName = options_.ListArgument;
    } else {
        navigation_.BeforeOpen();
        if (OpenFromDrop) {
            OpenFromDrop = false;
            fileName = droppedList_;
        } else {
            const QString chosen = prompts_->OpenFileName(
                this, openDialog.Title, openDialog.Filter,
                QFile::decodeName(QByteArray::fromStdString(FolderOf(State.ListPath))));
            if (chosen.isEmpty())
                return;
            openDialog.FileName = chosen;
            fileName = QFile::encodeName(chosen).toStdString();
        }
    }
    // Asked once the file is known, so a cancelled dialog asks nothing.
    if (!MayReleaseList())
        return;

    bool reading = false;
    auto beforeRead = [&] {
        reading = true;
        State.Shown.SearchMode = false;
        State.ListChanged = false;
        OperationSender = sender;
        State.ListPath = fileName;
        ShowBusyWindow();
        DiscardList();
    };
    LoadResult loaded = LoadList(container_, fileName, &State.Tree, beforeRead);
    if (loaded.Error != LoadError::None) {
        if (reading) {
            // The old list is gone and the new one did not come: an empty window.
            State.Tree.Clear();
            treeModel_->EndReset();
            CloseBusyWindow();
        }
        const QString text = QString::fromStdString(LoadMessage(Texts, loaded.Error, fileName));
        prompts_->Message(this, text);
        return;
    }
    State.Document = std::move(loaded.Document);
    State.ListStamp = loaded.Stamp;
    State.Tree.Attach(*State.Document, FileNameOf(fileName));
    treeModel_->EndReset();
    CloseBusyWindow();
    navigation_.ShowLoadedList();
    folderTree->setFocus();
    QApplication::processEvents();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (LongOperationRunning() || !MayReleaseList())
        event->ignore();
    else
        event->accept();
}

bool MainWindow::AcceptsDrops() const {
    // A long operation, or a dialog such as the comment dialog, may still hold
    // nodes of the list the drop would replace.
    return !LongOperationRunning() && !QApplication::activeModalWidget();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && AcceptsDrops())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (!AcceptsDrops()) {
        event->ignore();
        return;
    }
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        // The URL carries the name's bytes percent-encoded; taken from there,
        // a name that is not valid UTF-8 still names its file.
        const std::string path =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
        const std::string name = FileNameOf(path);
        const auto dot = name.rfind('.');
        // The extension exactly as written: ".DK" is not a list.
        if (dot != std::string::npos && name.compare(dot, std::string::npos, ".dk") == 0) {
            OpenFromDrop = true;
            droppedList_ = path;
            openDialog.FileName = QFile::decodeName(QByteArray::fromStdString(path));
            event->acceptProposedAction();
            Guarded([this] { openList(this); });
            return;
        }
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == folderTree->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (FolderTreeNode* node =
                FolderTreeModel::NodeAt(folderTree->indexAt(mouse->position().toPoint()))) {
            Guarded([&] {
                navigation_.TreeMouseUp(node, State.Shown.SearchMode);
                navigation_.TreeClick();
                treeModel_->NodeChanged(SelectedTreeNode());
            });
        }
    } else if (watched == detailList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Guarded([this] { navigation_.OpenSelectedRow(); });
        return true;
    } else if (watched == detailList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Guarded([this] { navigation_.OpenSelectedRow(); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::RunMark(bool (*command)(WindowState&, const std::vector<std::size_t>&)) {
    if (LongOperationRunning())
        return;
    // The rows take their new colours when they are next painted.
    command(State, SelectedRows());
}

void MainWindow::markNeeded() {
    RunMark(MarkNeeded);
}
void MainWindow::markNotNeeded() {
    RunMark(MarkNotNeeded);
}
void MainWindow::clearMarks() {
    RunMark(ClearMarks);
}

void MainWindow::showContextMenu(const QPoint& at) {
    const ContextMenuDecision decision = ContextMenuFor(State.Shown, SelectedRows());
    if (decision.ShowNoSelectionMessage)
        ShowMessage(message::NoSelection);
    for (QAction* item : {markNeededItem, markNotNeededItem, clearMarksItem, commentItem})
        item->setVisible(decision.ItemsVisible);
    contextMenu->popup(detailList->viewport()->mapToGlobal(at));
}

// The commands live in their subsystems; the window hands itself over as
// their host, with the dialog and the control each one needs.
// None of them starts while a long operation holds the list.
void MainWindow::search() {
    if (!LongOperationRunning())
        RunSearchCommand(*this, *searchDialog, searchButton);
}
void MainWindow::comment() {
    if (!LongOperationRunning())
        RunCommentCommand(*this, *commentDialog);
}
bool MainWindow::saveList(QObject* sender) {
    return !LongOperationRunning() && RunSaveCommand(*this, sender);
}
void MainWindow::printList() {
    if (!LongOperationRunning())
        RunPrintCommand(*this);
}
void MainWindow::exportText() {
    if (!LongOperationRunning())
        RunTextExportCommand(*this, exportButton, exportDialog.Title);
}

void MainWindow::showAbout() {
    aboutDialog->exec();
}

QString MainWindow::HintText(const Hint& hint) const {
    switch (hint.kind) {
    case Hint::Kind::Text:
        return QString::fromStdString(Text(Texts.HintTexts, hint.text));
    case Hint::Kind::Folder:
        return treeModel_->CaptionText(*hint.folder);
    case Hint::Kind::Entry:
        return listModel_->Decode(hint.entry->Record->Name());
    case Hint::Kind::Empty:
        break;
    }
    return {};
}

FolderTreeNode* MainWindow::SelectedTreeNode() const {
    const QModelIndex current = folderTree->currentIndex();
    return folderTree->selectionModel()->isSelected(current) ? FolderTreeModel::NodeAt(current)
                                                             : nullptr;
}

void MainWindow::SelectTreeNode(FolderTreeNode* node) {
    const QModelIndex index = treeModel_->IndexOf(node);
    folderTree->setCurrentIndex(index);
    folderTree->scrollTo(index);
}

void MainWindow::ExpandTreeNode(FolderTreeNode* node) {
    folderTree->expand(treeModel_->IndexOf(node));
}

void MainWindow::CollapseTreeNode(FolderTreeNode* node) {
    folderTree->collapse(treeModel_->IndexOf(node));
}

void MainWindow::RowsReplaced() {
    listModel_->RowsReplaced();
}

std::optional<std::size_t> MainWindow::FirstSelectedRow() const {
    std::optional<std::size_t> first;
    for (const QItemSelectionRange& range : detailList->selectionModel()->selection())
        if (!first || static_cast<std::size_t>(range.top()) < *first)
            first = static_cast<std::size_t>(range.top());
    return first;
}

void MainWindow::SelectRow(std::size_t row, bool focus) {
    if (row >= State.Shown.RowCount())
        return;
    const QModelIndex index = listModel_->index(static_cast<int>(row), 0);
    detailList->selectionModel()->select(index,
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (focus)
        detailList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    detailList->scrollTo(index);
}

void MainWindow::SetBackHint(const Hint& hint) {
    backButton->setToolTip(HintText(hint));
}

void MainWindow::SetForwardHint(const Hint& hint) {
    forwardButton->setToolTip(HintText(hint));
}

void MainWindow::RepaintAfterTreeClick() {
    QApplication::processEvents();
    folderTree->viewport()->repaint();
    detailList->viewport()->repaint();
    QApplication::processEvents();
}

} // namespace dk

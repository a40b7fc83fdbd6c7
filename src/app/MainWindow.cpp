#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/ScreenFit.h"
#include "app/ToolbarOverflow.h"
#include "app/WindowActions.h"
#include "app/WindowSettings.h"
#include "browse/ElidedCells.h"
#include "browse/FileIcons.h"
#include "browse/FolderTreeModel.h"
#include "browse/HeaderLabelStyle.h"
#include "browse/ListViewModel.h"
#include "browse/ListingTexts.h"
#include "browse/RowKeys.h"
#include "catalogue/OpenCatalogueCommand.h"
#include "list/ListLoader.h"
#include "list/ListPaths.h"
#include "list/VectorRegisters.h"
#include "marks/CommentCommand.h"
#include "marks/CommentDialog.h"
#include "marks/CommentRules.h"
#include "marks/Marks.h"
#include "output/BusyWindow.h"
#include "output/PaintNow.h"
#include "output/PrintCommand.h"
#include "output/SaveListCommand.h"
#include "output/TextExportCommand.h"
#include "search/FieldSearch.h"
#include "search/SearchCommand.h"
#include "search/SearchDialog.h"
#include "search/SearchField.h"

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

// The selection looks the same whether or not the view has the focus.
void KeepSelectionVisible(QAbstractItemView* view) {
    QPalette palette = view->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    view->setPalette(palette);
}

} // namespace

MainWindow::MainWindow(const StartupOptions& options, UserPrompts* prompts, QWidget* parent)
    : QMainWindow(parent), options_(options), prompts_(prompts ? prompts : &qtPrompts_),
      lists_(TextCodec::Create(options.Encoding.empty() ? DefaultEncoding : options.Encoding)),
      navigation_(browse_, *this) {
    setObjectName("MainWindow");
    setWindowTitle(ApplicationTitle);
    resize(922, 499);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateActions();
    CreateToolbar();
    layout->addWidget(toolbar_);
    splitter_ = new QSplitter(Qt::Horizontal, central);
    splitter_->setObjectName("splitter");
    splitter_->setHandleWidth(3);
    splitter_->setChildrenCollapsible(false);
    CreateTree();
    CreateList();
    splitter_->addWidget(folderTree_);
    // The search field stands above the detail list, on its side of the splitter.
    auto* listSide = new QWidget(splitter_);
    auto* listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    searchField_ = new SearchField(listSide);
    listLayout->addWidget(searchField_);
    listLayout->addWidget(detailList_, 1);
    splitter_->addWidget(listSide);
    fieldSearch_ = new FieldSearch(*this, *searchField_, this);
    connect(searchField_, &SearchField::Typed, this, [this](const QString& text) {
        if (!LongOperationRunning())
            fieldSearch_->Typed(text);
    });
    connect(searchField_, &SearchField::ToResults, this, [this] {
        detailList_->setFocus();
        if (!FirstSelectedRow())
            SelectRow(browse_.Shown.FirstEntryRow(), true);
    });
    connect(fieldSearch_, &FieldSearch::HitsShown, this, [this] { UpdateStatus(); });
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({201, 922 - 201 - 3});
    layout->addWidget(splitter_, 1);
    setCentralWidget(central);
    statusBar()->setFixedHeight(19);
    statusBar()->setSizeGripEnabled(true);
    status_ = std::make_unique<WindowStatus>(*statusBar());
    CreateContextMenu();

    // The window never gets narrower than the toolbar's last button plus 15,
    // nor 200 pixels high or less.
    int toolbarEnd = 0;
    for (const QWidget* button : toolbar_->findChildren<QToolButton*>())
        toolbarEnd = std::max(toolbarEnd, button->x() + button->width());
    // On a screen too small for that (a large interface scale), the window
    // fits the screen and the toolbar's last buttons move into its "»" menu.
    new ToolbarOverflow(*toolbar_);
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, toolbarEnd + 15, 201);
    setMinimumSize(std::min(toolbarEnd + 15, screen.width()), 201);
    const bool restored =
        WindowSettings::Restore(*this, *splitter_, *detailList_->horizontalHeader());
    FitToScreen(*this, !restored);
    setAcceptDrops(true);
    searchDialog_ = new SearchDialog(texts_, this);
    aboutDialog_ = new AboutDialog(texts_, this);
    commentDialog_ = new CommentDialog(texts_, this);
    commentDialog_->SetLineJoin(JoinCommentLines);
    // The tables are filled again when the window is shown; a failure found
    // before that must not be reported with empty texts.
    BuildInterfaceTexts(texts_, options_.Language);
    if (!FileIcons::InitShellIcons())
        prompts_->Message(
            nullptr,
            QString::fromStdString(texts_.Message(message::InitError)) + " shared-mime-info",
            QMessageBox::Critical, QString::fromStdString(texts_.Message(message::Error)));
    CheckListArgument();
}

MainWindow::~MainWindow() {
    // The search's workers and the models read the lists; they go first.
    delete fieldSearch_;
    detailList_->setModel(nullptr);
    folderTree_->setModel(nullptr);
    lists_.CloseAll();
}

OpenList& MainWindow::List() {
    // In a catalogue, the list whose folder is listed or was last: the tree
    // follows every move.
    const FolderTreeNode* folder = FolderTreeModel::NodeAt(folderTree_->currentIndex());
    if (!folder)
        folder = browse_.History.CurrentFolderNode;
    const std::size_t index = folder ? TreeRootOf(*folder).Row : 0;
    return index < lists_.Count() ? lists_.At(index) : lists_.First();
}

void MainWindow::Guarded(const std::function<void()>& command) {
    // A long operation still holds the list; nothing else may start meanwhile,
    // whichever way it is asked for.
    if (LongOperationRunning())
        return;
    // A command's walk over the list starts right after the toolkit drew.
    ClearVectorUpperHalves();
    // Commands change and replace the lists the search reads: it stops
    // first, and what it was looking for is looked for again afterwards in
    // the same lists; lists opened in their place show their root instead.
    const bool searchDropped = fieldSearch_->Stop();
    const std::vector<ListDocument*> searched = lists_.Documents();
    // Commands report the failures they expect themselves; anything else
    // (memory running out, say) ends the command with a word to the user
    // instead of escaping into the event loop.
    try {
        command();
        UpdateStatus();
        if (searchDropped && !LongOperationRunning() && lists_.Documents() == searched)
            fieldSearch_->SearchAgain();
    } catch (const std::exception& error) {
        if (busyWindow_)
            CloseBusyWindow();
        EnableCommands(true);
        QApplication::restoreOverrideCursor();
        prompts_->Message(this,
                          QString::fromStdString(texts_.Message(message::Error)) + " - " +
                              QString::fromLocal8Bit(error.what()),
                          QMessageBox::Critical);
    }
}

void MainWindow::CreateActions() {
    for (const WindowAction& entry : WindowActions()) {
        auto* action = new QAction(this);
        action->setObjectName(entry.name);
        if (entry.icon)
            action->setIcon(QIcon::fromTheme(
                entry.icon, QApplication::style()->standardIcon(entry.fallbackIcon)));
        if (entry.shortcut != QKeyCombination())
            action->setShortcut(QKeySequence(entry.shortcut));
        if (entry.otherShortcut != QKeyCombination())
            action->setShortcuts({QKeySequence(entry.shortcut), QKeySequence(entry.otherShortcut)});
        addAction(action);
        const auto run = entry.run;
        connect(action, &QAction::triggered, this, [this, run] { Guarded([&] { run(*this); }); });
    }
}

QAction* MainWindow::ActionNamed(const char* name) const {
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void MainWindow::CreateToolbar() {
    toolbar_ = new QWidget(this);
    toolbar_->setObjectName("toolbar");
    toolbar_->setFixedHeight(53);
    const bool english = IsLanguage(options_.Language, "ENG");
    for (const WindowAction& entry : WindowActions()) {
        if (!entry.button)
            continue;
        auto* button = new QToolButton(toolbar_);
        button->setObjectName(entry.button);
        const int width = english || !entry.russianWidth ? entry.width : entry.russianWidth;
        button->setGeometry(entry.left, 2, width, 48);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setIconSize(QSize(24, 24));
        button->setStyleSheet("QToolButton { padding: 1px; }");
        button->setDefaultAction(ActionNamed(entry.name));
    }
    // Open's own menu offers both ways to open: one list, or a catalogue.
    auto* openMenu = new QMenu(toolbar_);
    openMenu->setObjectName("openMenu");
    openMenu->addAction(ActionNamed("openAction"));
    openMenu->addAction(ActionNamed("catalogueAction"));
    auto* openButton = toolbar_->findChild<QToolButton*>("openButton");
    openButton->setMenu(openMenu);
    openButton->setPopupMode(QToolButton::DelayedPopup);
    for (const int x : ToolbarSeparators) {
        auto* line = new QFrame(toolbar_);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(x, 2, 2, 48);
        line->lower();
    }
}

void MainWindow::CreateTree() {
    folderTree_ = new QTreeView(this);
    folderTree_->setObjectName("folderTree");
    treeModel_ = new FolderTreeModel(browse_.Tree, this);
    treeModel_->SetCodec(&lists_.First().Codec());
    treeModel_->SetImages(FileIcons::LoadTreeIcons());
    folderTree_->setModel(treeModel_);
    folderTree_->setHeaderHidden(true);
    folderTree_->setIndentation(19);
    folderTree_->setUniformRowHeights(true);
    folderTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    folderTree_->setSelectionMode(QAbstractItemView::SingleSelection);
    folderTree_->setMinimumWidth(30);
    KeepSelectionVisible(folderTree_);
    folderTree_->installEventFilter(this);
    folderTree_->viewport()->installEventFilter(this);
    connect(folderTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                treeModel_->SetSelectedNode(FolderTreeModel::NodeAt(current));
            });
}

void MainWindow::CreateList() {
    detailList_ = new QTableView(this);
    detailList_->setObjectName("detailList");
    listModel_ = new ListViewModel(browse_.Shown, this);
    listModel_->SetCodec(&lists_.First().Codec());
    listModel_->SetIcons(&fileIcons_);
    listModel_->SetFont(detailList_->font());
    detailList_->setModel(listModel_);
    detailList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    detailList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    detailList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    detailList_->setShowGrid(true);
    detailList_->setWordWrap(false);
    detailList_->setTabKeyNavigation(false);
    detailList_->setIconSize(QSize(16, 16));
    detailList_->setCornerButtonEnabled(false);
    QHeaderView* rows = detailList_->verticalHeader();
    rows->hide();
    // Fixed row heights keep a million rows cheap to lay out.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(qMax(18, detailList_->fontMetrics().height() + 4));
    QHeaderView* columns = detailList_->horizontalHeader();
    // A header click sorts; the listing opens in its own order, no indicator.
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    detailList_->setSortingEnabled(true);
    auto* headerStyle = new HeaderLabelStyle;
    headerStyle->setParent(columns); // setStyle leaves it to us
    columns->setStyle(headerStyle);
    detailList_->setTextElideMode(Qt::ElideMiddle);
    detailList_->setItemDelegate(new ElidedCellDelegate(detailList_));
    columns->setHighlightSections(false);
    // The comments run to the window's edge.
    columns->setStretchLastSection(true);
    const int widths[] = {150, 87, 121, 120, 70, 139};
    for (int column = 0; column < ColumnCount; ++column)
        columns->resizeSection(column, widths[column]);
    KeepSelectionVisible(detailList_);
    detailList_->setContextMenuPolicy(Qt::CustomContextMenu);
    detailList_->installEventFilter(this);
    detailList_->viewport()->installEventFilter(this);
    connect(detailList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.isEmpty())
                    navigation_.RowSelected();
                UpdateStatusSoon();
            });
}

void MainWindow::CreateContextMenu() {
    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName("contextMenu");
    for (const WindowAction& entry : WindowActions()) {
        if (!entry.menuItem)
            continue;
        QAction* action = ActionNamed(entry.name);
        // A menu item of its own, bound to its action, so hiding it hides it
        // in the menu only.
        QAction* item = contextMenu_->addAction(action->icon(), action->text());
        item->setObjectName(entry.menuItem);
        connect(item, &QAction::triggered, action, &QAction::trigger);
        connect(action, &QAction::changed, item, [item, action] {
            item->setText(action->text());
            item->setToolTip(action->toolTip());
        });
        contextMenuItems_.push_back(item);
    }
    connect(detailList_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Guarded([&] { showContextMenu(at); }); });
}

bool MainWindow::StartsWithCatalogue() const {
    return !options_.CatalogueFolder.empty() || options_.ListArguments.size() > 1;
}

void MainWindow::CheckListArgument() {
    if (StartsWithCatalogue()) {
        openSource_ = OpenSource::CommandLine;
        return;
    }
    const std::string& argument = options_.ListArgument;
    if (argument.empty())
        return;
    if (IsFile(argument)) {
        openSource_ = OpenSource::CommandLine;
        return;
    }
    const QString name = QFile::decodeName(QByteArray::fromStdString(argument));
    prompts_->Message(
        nullptr, QString::fromStdString(texts_.Note(note::ListArgumentMissing)) + name,
        QMessageBox::Critical, QString::fromStdString(texts_.Note(note::ErrorCaption)));
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    LoadInterfaceTexts();
    if (openSource_ == OpenSource::CommandLine && !shownOnce_)
        // After the window has appeared, so the busy window stands over it.
        QMetaObject::invokeMethod(this, &MainWindow::OpenPendingList, Qt::QueuedConnection);
    shownOnce_ = true;
}

void MainWindow::OpenPendingList() {
    if (openSource_ != OpenSource::CommandLine)
        return;
    // The window is drawn before the list is read, not left black behind
    // the busy window.
    PaintNow(*this);
    if (StartsWithCatalogue()) {
        openSource_ = OpenSource::Dialog;
        CatalogueSource source;
        source.Lists = options_.ListArguments;
        if (!options_.CatalogueFolder.empty())
            source.Folders.push_back(options_.CatalogueFolder);
        Guarded([&] { RunOpenCatalogueCommand(*this, source); });
        return;
    }
    Guarded([this] { openList(); });
}

void MainWindow::ShowMessage(int messageIndex, const QString& suffix) {
    prompts_->Message(this, QString::fromStdString(texts_.Message(messageIndex)) + suffix);
}

void MainWindow::ShowBusyWindow(BusyOperation operation) {
    const std::int32_t text =
        operation == BusyOperation::Loading ? caption::BusyLoading : caption::BusySearching;
    // The busy window lets events run as it appears; by then nothing else
    // may start.
    EnableCommands(false);
    busyWindow_ = new BusyWindow(texts_, this);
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
    for (const QItemSelectionRange& range : detailList_->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(static_cast<std::size_t>(row));
    return rows;
}

QString MainWindow::DecodeText(std::string_view bytes) const {
    return listModel_->Decode(bytes);
}

void MainWindow::ShowComment(std::size_t row, const QString& text) {
    listModel_->ShowComment(row, text);
}

QString MainWindow::LastListFolder() const {
    return WindowSettings::LastListFolder();
}

void MainWindow::RememberListFolder(const QString& folder) {
    WindowSettings::SetLastListFolder(folder);
}

void MainWindow::BeforeOpen() {
    navigation_.BeforeOpen();
}

void MainWindow::ShowOpenedList() {
    // A catalogue brings lists of its own, with their code page.
    treeModel_->SetCodec(&lists_.First().Codec());
    listModel_->SetCodec(&lists_.First().Codec());
    // A result view of several lists names each hit's list.
    if (lists_.IsCatalogue())
        listModel_->SetListNames([this](const ListNode& entry) -> QString {
            const std::optional<std::size_t> index = lists_.IndexOf(entry);
            const auto roots = browse_.Tree.Roots();
            return index && *index < roots.size() ? treeModel_->CaptionText(*roots[*index])
                                                  : QString();
        });
    else
        listModel_->SetListNames(nullptr);
    navigation_.ShowLoadedList();
    folderTree_->setFocus();
}

void MainWindow::openList() {
    if (!LongOperationRunning())
        RunOpenCommand(*this, std::exchange(openSource_, OpenSource::Dialog),
                       options_.ListArgument);
}

void MainWindow::openCatalogue() {
    if (!LongOperationRunning())
        RunChooseCatalogueCommand(*this);
}

void MainWindow::focusSearchField() {
    searchField_->TakeFocus();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The question may save, and a save may change what the search reads.
    const bool searchDropped = !LongOperationRunning() && fieldSearch_->Stop();
    if (LongOperationRunning() || !MayReleaseList(*this)) {
        if (searchDropped)
            fieldSearch_->SearchAgain();
        event->ignore();
        return;
    }
    // The columns are remembered as a listing shows them, in their own
    // order: a list column moved beside the path would take another
    // column's place at the next start, and a result view's wide path
    // column would stay wide.
    resultNameColumn_.Fit(*detailList_, false);
    ResultNameColumn::BeforeRowsReplaced(*detailList_);
    WindowSettings::Save(*this, *splitter_, *detailList_->horizontalHeader());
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
    // Several lists, or a folder of them, open side by side.
    const CatalogueSource dropped = DroppedCatalogue(event->mimeData()->urls());
    if (dropped.Empty())
        return;
    event->acceptProposedAction();
    if (dropped.Folders.empty() && dropped.Lists.size() == 1)
        Guarded([&] { RunOpenCommand(*this, OpenSource::Drop, dropped.Lists.front()); });
    else
        Guarded([&] { RunOpenCatalogueCommand(*this, dropped); });
}

void MainWindow::ChooseTreeNode(FolderTreeNode* node) {
    if (!node)
        return;
    Guarded([&] {
        navigation_.TreeMouseUp(node, browse_.Shown.SearchMode);
        navigation_.TreeClick();
        treeModel_->NodeChanged(SelectedTreeNode());
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == folderTree_->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        ChooseTreeNode(FolderTreeModel::NodeAt(folderTree_->indexAt(mouse->position().toPoint())));
    } else if (watched == folderTree_ && event->type() == QEvent::KeyPress) {
        // The tree moves its current item first; a folder reached by the
        // keyboard is then listed as a click lists it.
        const QModelIndex before = folderTree_->currentIndex();
        static_cast<QObject*>(folderTree_)->event(event);
        const QModelIndex after = folderTree_->currentIndex();
        if (after != before)
            ChooseTreeNode(FolderTreeModel::NodeAt(after));
        return true;
    } else if (watched == detailList_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Guarded([this] { OpenChosenRow(); });
        return true;
    } else if (watched == detailList_ && event->type() == QEvent::KeyPress) {
        const auto& press = *static_cast<QKeyEvent*>(event);
        if (press.key() == Qt::Key_Return || press.key() == Qt::Key_Enter) {
            Guarded([this] { OpenChosenRow(); });
            return true;
        }
        if (MoveToListEnd(*detailList_, press))
            return true;
        // The menu key, or Shift+F10 as on other desktops, opens the context
        // menu at the current row, where the arrows then choose its items.
        if (press.key() == Qt::Key_Menu ||
            (press.key() == Qt::Key_F10 && press.modifiers() == Qt::ShiftModifier)) {
            const QRect current = detailList_->visualRect(detailList_->currentIndex());
            const QPoint at = current.isValid() ? current.center() : QPoint(0, 0);
            Guarded([&] { showContextMenu(at); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::OpenChosenRow() {
    // A hit of the search field lies somewhere in the catalogue: its own
    // folder is listed, the hit selected there.
    if (browse_.Shown.SearchMode && browse_.Search.FromField)
        navigation_.GoToResultFolder();
    else
        navigation_.OpenSelectedRow();
}

void MainWindow::RunMark(MarkCommand command) {
    if (LongOperationRunning())
        return;
    // The rows take their new colours when they are next painted; in a
    // catalogue each entry's own list is marked.
    MarkEntries(lists_, command, SelectedEntries(browse_.Shown, SelectedRows()));
    status_->MarksChanged();
}

void MainWindow::markNeeded() {
    RunMark(MarkCommand::Needed);
}
void MainWindow::markNotNeeded() {
    RunMark(MarkCommand::NotNeeded);
}
void MainWindow::clearMarks() {
    RunMark(MarkCommand::Clear);
}

void MainWindow::showContextMenu(const QPoint& at) {
    const ContextMenuDecision decision = ContextMenuFor(browse_.Shown, SelectedRows());
    if (decision.ShowNoSelectionMessage)
        ShowMessage(message::NoSelection);
    for (QAction* item : contextMenuItems_)
        item->setVisible(decision.ItemsVisible);
    // A hit's own folder is a step away only from the result view.
    contextMenu_->findChild<QAction*>("goToFolderItem")
        ->setVisible(decision.ItemsVisible && browse_.Shown.SearchMode);
    // A menu without items would still take the pointer and the keyboard,
    // and under X11 no later popup came up again.
    if (decision.ItemsVisible)
        contextMenu_->popup(detailList_->viewport()->mapToGlobal(at));
}

// The commands live in their subsystems; the window is their host, and hands
// each the dialog it needs. None of them starts while a long operation holds
// the list.
void MainWindow::search() {
    if (!LongOperationRunning())
        RunSearchCommand(*this, *searchDialog_);
}
void MainWindow::comment() {
    if (LongOperationRunning())
        return;
    RunCommentCommand(*this, *commentDialog_);
    // A message over the dialog closed both, and left no window the keyboard
    // went back to.
    activateWindow();
    detailList_->setFocus();
}
bool MainWindow::saveList() {
    return !LongOperationRunning() && RunSaveCommand(*this);
}
void MainWindow::printList() {
    if (!LongOperationRunning())
        RunPrintCommand(*this);
}
void MainWindow::exportText() {
    if (!LongOperationRunning())
        RunTextExportCommand(*this, exportDialog_.Title);
}

void MainWindow::showAbout() {
    aboutDialog_->exec();
}

void MainWindow::UpdateStatusSoon() {
    // A drag over many rows changes the selection at every step; the sizes
    // are added once the events of the moment have run.
    if (std::exchange(statusPending_, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            statusPending_ = false;
            if (!LongOperationRunning())
                UpdateStatus();
        },
        Qt::QueuedConnection);
}

void MainWindow::UpdateStatus() {
    status_->Show(texts_, List(), browse_.Shown, SelectedRows());
    const bool resultView = browse_.Shown.HasEntries && browse_.Shown.SearchMode;
    resultNameColumn_.Fit(*detailList_, resultView);
    // Hits too many to sort show no arrow: they are in the order found.
    detailList_->horizontalHeader()->setSortIndicatorShown(!listModel_->SortHeldBack());
    // Export and print write the list's folders; a result view has none of
    // its own, so they wait until a folder is listed again.
    if (!LongOperationRunning())
        for (const char* name : {"printAction", "exportAction"})
            ActionNamed(name)->setEnabled(!resultView);
    setWindowTitle(ListWindowTitle(List()));
    setWindowModified(!lists_.Changed().empty());
}

QString MainWindow::HintText(const Hint& hint) const {
    switch (hint.kind) {
    case Hint::Kind::Text:
        return QString::fromStdString(texts_.Hint(hint.text));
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
    const QModelIndex current = folderTree_->currentIndex();
    return folderTree_->selectionModel()->isSelected(current) ? FolderTreeModel::NodeAt(current)
                                                              : nullptr;
}

void MainWindow::SelectTreeNode(FolderTreeNode* node) {
    const QModelIndex index = treeModel_->IndexOf(node);
    folderTree_->setCurrentIndex(index);
    folderTree_->scrollTo(index);
}

void MainWindow::ExpandTreeNode(FolderTreeNode* node) {
    folderTree_->expand(treeModel_->IndexOf(node));
}

void MainWindow::CollapseTreeNode(FolderTreeNode* node) {
    folderTree_->collapse(treeModel_->IndexOf(node));
}

void MainWindow::ReplaceRows(const std::function<void()>& change) {
    ResultNameColumn::BeforeRowsReplaced(*detailList_);
    listModel_->ReplaceRows(change);
    resultNameColumn_.Fit(*detailList_, browse_.Shown.HasEntries && browse_.Shown.SearchMode);
}

std::optional<std::size_t> MainWindow::FirstSelectedRow() const {
    std::optional<std::size_t> first;
    for (const QItemSelectionRange& range : detailList_->selectionModel()->selection())
        if (!first || static_cast<std::size_t>(range.top()) < *first)
            first = static_cast<std::size_t>(range.top());
    return first;
}

void MainWindow::SelectRow(std::size_t row, bool focus) {
    if (row >= browse_.Shown.RowCount())
        return;
    const QModelIndex index = listModel_->index(static_cast<int>(row), 0);
    detailList_->selectionModel()->select(index,
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (focus)
        detailList_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    detailList_->scrollTo(index);
}

void MainWindow::SetBackHint(const Hint& hint) {
    QAction* back = ActionNamed("backAction");
    back->setToolTip(WithShortcut(HintText(hint), back->shortcut()));
}

void MainWindow::SetForwardHint(const Hint& hint) {
    QAction* forward = ActionNamed("forwardAction");
    forward->setToolTip(WithShortcut(HintText(hint), forward->shortcut()));
}

void MainWindow::RepaintAfterTreeClick() {
    QApplication::processEvents();
    folderTree_->viewport()->repaint();
    detailList_->viewport()->repaint();
    QApplication::processEvents();
}

} // namespace dk

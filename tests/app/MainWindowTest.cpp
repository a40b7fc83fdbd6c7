/*
 * Checks the main window whole: each test builds a window through Start with the given
 * command-line arguments and language and reaches its widgets by object name. prompts records the
 * titles, filters, messages and questions of the dialogs the window raises, and hands back
 * prepared file choices and answers. The checks cover the layout in pixels and the texts in
 * Russian and English, and opening a list from the command line, the open dialog and a drop,
 * failures reported and a loaded list kept. They also cover moving through folders by tree, double
 * click, Up, Back and Forward, the question on close, the busy window during a load, and a toolbar
 * that folds into a menu when narrow.
 */
#include "WindowFixture.h"
#include "browse/FolderTreeModel.h"
#include "browse/ListViewModel.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace dk {
namespace {

using MainWindowTest = test::WindowTest;

TEST_F(MainWindowTest, LayoutTextsAndControls) {
    Start();
    EXPECT_EQ(form->windowTitle(), "Dorvik.light");
    EXPECT_EQ(form->size(), QSize(922, 499));
    struct Place {
        QToolButton* button;
        int left, width;
        const char* caption;
        const char* hint;
    };
    // Each button's left edge, width and texts. Buttons abut, left plus width giving the next left
    // (0+52=54, 54+52=106), except for gaps before neededButton (267 to 268), printButton (512 to
    // 514) and catalogueButton (711 to 714).
    const Place buttons[] = {
        {Button("openButton"), 0, 52, "Открыть", "Открыть список файлов (Ctrl+O)"},
        {Button("backButton"), 54, 52, "Назад", "Назад (Alt+Влево)"},
        {Button("forwardButton"), 106, 52, "Вперёд", "Вперёд (Alt+Вправо)"},
        {Button("upButton"), 158, 52, "Вверх", "Вверх (Backspace)"},
        {Button("searchButton"), 210, 57, "Поиск", "Поиск (Ctrl+Shift+F)"},
        {Button("neededButton"), 268, 61, "Нужно", "Пометить как нужный"},
        {Button("notNeededButton"), 329, 61, "Не нужно", "Пометить как не нужный"},
        {Button("clearButton"), 390, 61, "Очистить", "Снять метки"},
        {Button("saveButton"), 451, 61, "Сохранить", "Сохранить файл (Ctrl+S)"},
        {Button("printButton"), 514, 61, "Печать", "Распечатать (Ctrl+P)"},
        {Button("exportButton"), 575, 61, "Экспорт", "Экспорт в текстовый формат (Ctrl+E)"},
        {Button("aboutButton"), 636, 75, "О программе", "О программе (Ctrl+F1)"},
        {Button("catalogueButton"), 714, 75, "Каталог...",
         "Открыть все списки папки как каталог (Ctrl+Shift+O)"},
    };
    for (const Place& b : buttons) {
        EXPECT_EQ(b.button->x(), b.left) << b.caption;
        EXPECT_EQ(b.button->width(), b.width) << b.caption;
        EXPECT_EQ(b.button->height(), 48) << b.caption;
        EXPECT_EQ(b.button->text(), QString(b.caption));
        EXPECT_EQ(b.button->toolTip(), QString(b.hint)) << b.caption;
        EXPECT_EQ(b.button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    EXPECT_EQ(Find("toolbar")->height(), 53);
    // Open, held down, offers the catalogue too.
    ASSERT_TRUE(Button("openButton")->menu());
    EXPECT_EQ(Button("openButton")->menu()->actions(),
              QList<QAction*>({Action("openAction"), Action("catalogueAction")}));
    // 804 is the catalogue button's right edge, 714 + 75 = 789, plus 15.
    EXPECT_EQ(form->minimumWidth(), 714 + 75 + 15);
    EXPECT_EQ(form->minimumHeight(), 201);

    const char* columns[] = {"Имя файла", "Размер, Кбайт", "Создан",
                             "Изменён",   "Атрибуты",      "Комментарии"};
    // Widths of the first five columns; the sixth stretches to the viewport's edge, so only its
    // minimum, 139, is checked.
    const int widths[] = {150, 87, 121, 120, 70, 139};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(ListModel().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QString(columns[c]));
        if (c < 5) {
            EXPECT_EQ(List()->horizontalHeader()->sectionSize(c), widths[c]);
        }
    }
    // The comments run to the window's edge.
    QHeaderView* header = List()->horizontalHeader();
    EXPECT_GE(header->sectionSize(5), widths[5]);
    EXPECT_EQ(header->sectionViewportPosition(5) + header->sectionSize(5),
              List()->viewport()->width());
    // Headers sort on a click, but the listing opens unsorted.
    EXPECT_TRUE(List()->horizontalHeader()->sectionsClickable());
    EXPECT_TRUE(List()->horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(List()->horizontalHeader()->sortIndicatorSection(), -1);
    EXPECT_EQ(List()->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(Tree()->indentation(), 19);
    EXPECT_EQ(Tree()->width(), 201);
    EXPECT_EQ(Find<QSplitter>("splitter")->handleWidth(), 3);

    QStringList menu;
    // The context menu's items in order, each as objectName=text.
    for (QAction* item : ContextMenu()->actions())
        menu << item->objectName() + "=" + item->text();
    EXPECT_EQ(menu, QStringList({"markNeededItem=Нужно", "markNotNeededItem=Не нужно",
                                 "clearMarksItem=Очистить", "commentItem=Комментировать",
                                 "goToFolderItem=Перейти к папке"}));
    EXPECT_EQ(Action("aboutAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));

    // The file dialogs, cancelled.
    QTest::mouseClick(Button("openButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.lastTitle, "Открыть");
    // Filters are kept as description|pattern; the conversion for the Qt dialog keeps only the
    // description, which already holds the pattern in parentheses.
    EXPECT_EQ(prompts.lastFilter, "Список файлов (*.dk)|*.dk");
    EXPECT_EQ(QtNameFilters(prompts.lastFilter), QStringList{"Список файлов (*.dk)"});
    // Export is tried with a list loaded, so a second Start opens photos.dk first.
    Start({MakeList("photos.dk")});
    QTest::mouseClick(Button("exportButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.lastTitle, "Экспортировать в текстовый формат");
}

TEST_F(MainWindowTest, EnglishForEnglishSpeakers) {
    Start({"--lang", "ENG"}, "eng");
    // English captions are shorter: the about button narrows from 75 to 61, yet the minimum width
    // stays the same 804.
    EXPECT_EQ(Button("aboutButton")->width(), 61);
    EXPECT_EQ(form->minimumWidth(), 714 + 75 + 15);
    EXPECT_EQ(Button("catalogueButton")->text(), "Catalogue...");
    EXPECT_EQ(Button("openButton")->text(), "Open");
    EXPECT_EQ(Button("aboutButton")->toolTip(), "About... (Ctrl+F1)");
    EXPECT_EQ(ListModel().headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Attributes");
    QTest::mouseClick(Button("openButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.lastFilter, "Files (*.dk)|*.dk");
}

TEST_F(MainWindowTest, OpensTheListNamedOnTheCommandLine) {
    const std::string list = MakeList("photos.dk");
    // A path padded with spaces on both sides still opens the list.
    Start({"  " + list + "  "});
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"}));
    EXPECT_EQ(SelectedTreeCaption(), "photos.dk");
    EXPECT_TRUE(Tree()->isExpanded(Tree()->currentIndex()));
    // With no history yet, the Back tooltip names no folder; compare "B (Alt+Влево)" after three
    // tree clicks below.
    EXPECT_EQ(Button("backButton")->toolTip(), "Назад (Alt+Влево)");
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(MainWindowTest, AnArgumentThatNamesNoListFile) {
    // A missing file and a folder each draw one "Не найден файл" message; a blank argument draws
    // none. Every case leaves both models empty, and form.reset() destroys the window before the
    // next Start.
    const std::pair<std::string, bool> cases[] = {
        {dir / "missing.dk", true}, {dir.Path(), true}, {"   ", false}};
    for (const auto& [argument, complains] : cases) {
        prompts.messages.clear();
        Start({argument});
        ASSERT_EQ(prompts.messages.size(), complains ? 1u : 0u) << argument;
        if (complains) {
            EXPECT_EQ(prompts.messages[0].text,
                      QString::fromStdString("Не найден файл: " + argument));
            EXPECT_EQ(prompts.messages[0].caption, "Ошибка");
        }
        EXPECT_EQ(ListModel().rowCount(), 0);
        EXPECT_EQ(TreeModel().rowCount(), 0);
        form.reset();
    }
    // In English the message reads "File not found " followed directly by the path, with no colon.
    Start({dir / "missing.dk"}, "eng");
    EXPECT_EQ(prompts.messages.back().text,
              QString::fromStdString("File not found " + (dir / "missing.dk")));
    EXPECT_EQ(prompts.messages.back().caption, "Error");
}

TEST_F(MainWindowTest, TreeClicksThenBackAndForward) {
    Start({MakeList("photos.dk")});
    // Expanding everything makes AB and ABC clickable; after A, B and C the Back tooltip names B,
    // the folder Back would open.
    Tree()->expandAll();
    ClickTree(Node("A"));
    ClickTree(Node("AB"));
    ClickTree(Node("ABC"));
    EXPECT_EQ(Rows(), QStringList({"..", "c.txt"}));
    EXPECT_EQ(Button("backButton")->toolTip(), "B (Alt+Влево)");

    // Back to B selects row 1, the folder C just left, and Forward's tooltip names C.
    QTest::mouseClick(Button("backButton"), Qt::LeftButton);
    EXPECT_EQ(Rows(), QStringList({"..", "C", "b.txt"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(Button("forwardButton")->toolTip(), "C (Alt+Вправо)");
    QTest::mouseClick(Button("backButton"), Qt::LeftButton);
    EXPECT_EQ(Rows(), QStringList({"..", "B", "a.txt"}));
    QTest::mouseClick(Button("backButton"), Qt::LeftButton);
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"}));
    EXPECT_EQ(SelectedTreeCaption(), "photos.dk");

    // Forward replays the steps one at a time: A, then B, then C.
    QTest::mouseClick(Button("forwardButton"), Qt::LeftButton);
    EXPECT_EQ(SelectedTreeCaption(), "A");
    QTest::mouseClick(Button("forwardButton"), Qt::LeftButton);
    QTest::mouseClick(Button("forwardButton"), Qt::LeftButton);
    EXPECT_EQ(Rows(), QStringList({"..", "c.txt"}));
    EXPECT_EQ(SelectedTreeCaption(), "C");
}

TEST_F(MainWindowTest, DoubleClickEnterParentRowAndUp) {
    Start({MakeList("photos.dk")});
    QTest::mouseClick(Button("upButton"), Qt::LeftButton);
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"})) << "Up at the root does nothing";

    DoubleClickRow(0); // A
    EXPECT_EQ(Rows(), QStringList({"..", "B", "a.txt"}));
    EXPECT_EQ(SelectedTreeCaption(), "A");
    ClickRow(1);
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Return); // Enter opens like a double click
    EXPECT_EQ(Rows(), QStringList({"..", "C", "b.txt"}));
    EXPECT_EQ(SelectedTreeCaption(), "B");

    DoubleClickRow(0); // ".."
    EXPECT_EQ(Rows(), QStringList({"..", "B", "a.txt"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{1}) << "the folder left is selected";
    EXPECT_EQ(List()->currentIndex().row(), 1);
    EXPECT_EQ(SelectedTreeCaption(), "A");

    // Up from A likewise selects A, at row 0 of the root.
    QTest::mouseClick(Button("upButton"), Qt::LeftButton);
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
}

TEST_F(MainWindowTest, OpenFailuresAreReported) {
    const std::string good = MakeList("good.dk");
    // A described list with its last 100 bytes removed, a list file written from no data, and four
    // bytes of plain text give three different load failures.
    auto cut = test::Describe("F a\n").Data();
    cut.erase(cut.end() - 100, cut.end());
    std::string error;
    ASSERT_TRUE(mkdk::WriteListFile(cut, dir / "cut.dk", &error));
    ASSERT_TRUE(mkdk::WriteListFile({}, dir / "empty.dk", &error));
    test::WriteBytes(dir / "text.dk", {'t', 'e', 'x', 't'});
    Start({good});

    // Messages accumulate, so value(n) reads the nth one reported. Plain text fails as an archive,
    // an empty list as empty, and both leave the loaded list in place.
    prompts.files = {QString::fromStdString(dir / "text.dk")};
    QTest::mouseClick(Button("openButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.lastFilter, "Список файлов (*.dk)|*.dk");
    EXPECT_EQ(
        prompts.MessageTexts().value(0),
        QString::fromStdString("Неудачная попытка разархивировать файл - " + (dir / "text.dk")));
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"})) << "the loaded list stays";

    prompts.files = {QString::fromStdString(dir / "empty.dk")};
    QTest::mouseClick(Button("openButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.MessageTexts().value(1), "Файл пуст!");
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"}));

    // A truncated list fails while loading and, unlike the two before, leaves no list at all, the
    // window still enabled.
    prompts.files = {QString::fromStdString(dir / "cut.dk")};
    QTest::mouseClick(Button("openButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.MessageTexts().value(2), "Ошибка при загрузке файла! Возможно он повреждён");
    EXPECT_EQ(ListModel().rowCount(), 0) << "no list loaded now";
    EXPECT_EQ(TreeModel().rowCount(), 0);
    EXPECT_FALSE(form->OpenedList().Root());
    EXPECT_TRUE(form->isEnabled());

    prompts.files = {}; // the dialog is cancelled
    QTest::mouseClick(Button("openButton"), Qt::LeftButton);
    // A cancelled dialog reports nothing: the count stays at three.
    EXPECT_EQ(prompts.messages.size(), 3u);
}

TEST_F(MainWindowTest, ADropOpensTheFirstFileEndingInDk) {
    const std::string list = MakeList("dropped.dk");
    const std::string upper = MakeList("UPPER.DK");
    Start();
    // Matching ".dk" is case-sensitive, so a drop whose only list is UPPER.DK opens nothing; the
    // second drop opens dropped.dk, the first name ending in ".dk".
    Drop({dir / "a.txt", upper, dir / "b.zip"});
    EXPECT_EQ(TreeModel().rowCount(), 0) << ".DK is not .dk";
    Drop({dir / "a.txt", list, upper});
    EXPECT_EQ(SelectedTreeCaption(), "dropped.dk");
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"}));
}

TEST_F(MainWindowTest, AListWhoseNameIsNotUtf8OpensFromTheCommandLineAndFromADrop) {
    // Byte 0xff never occurs in valid UTF-8, so this name can't pass through a UTF-8 string
    // unchanged.
    const std::string name = "list\xff.dk";
    const std::string list = dir / name;
    // Made under another name: the archive's entry is named after the list,
    // and ZIP entry names are UTF-8.
    std::filesystem::rename(MakeList("list.dk"), list);
    // Raw argv bytes go through ParseStartupOptions as at a real start; the opened path must equal
    // those bytes, and the tree caption is the name as QFile::decodeName reads it.
    const char* argv[] = {"dorvik-light", list.c_str()};
    StartWith(ParseStartupOptions(2, argv));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.MessageTexts().join(";").toStdString();
    EXPECT_EQ(form->OpenedList().Path(), list);
    EXPECT_EQ(SelectedTreeCaption(), QFile::decodeName(QByteArray::fromStdString(name)));
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"}));

    // The same file dropped on a fresh window opens too.
    Start();
    Drop({list});
    EXPECT_TRUE(prompts.messages.empty()) << prompts.MessageTexts().join(";").toStdString();
    EXPECT_EQ(form->OpenedList().Path(), list);
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"}));
}

TEST_F(MainWindowTest, ClosingAsksOnlyWhenMarksOrCommentsChanged) {
    Start({MakeList("photos.dk")});
    EXPECT_TRUE(form->close()) << "unchanged: no question";
    EXPECT_TRUE(prompts.questions.empty());

    Start({MakeList("photos.dk")});
    ClickRow(2);
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    ASSERT_TRUE(form->OpenedList().Changed());
    // Answers are used in order: Cancel refuses the close, leaving the window visible after one
    // question; No lets it close.
    prompts.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(form->close());
    EXPECT_EQ(prompts.questions, std::vector<QString>{"Сохранить изменения ?"});
    EXPECT_TRUE(form->isVisible());
    prompts.answers = {QMessageBox::No};
    EXPECT_TRUE(form->close());
}

TEST_F(MainWindowTest, ALoadingListIsAnnouncedFromTheBusyWindowsFirstFrame) {
    // What the user sees whenever the load lets window events run: the busy
    // window's text, and whether the main window was drawn behind it.
    QStringList busyTexts;
    // Starts true and is AND-ed with every sample, so a single frame of the busy window over an
    // unexposed main window fails the test; form is checked for null before use.
    bool drawnBehind = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "BusyWindow" && window->isVisible()) {
                busyTexts << window->findChild<QLabel*>("textPanel")->text();
                drawnBehind = drawnBehind && form && form->windowHandle() &&
                              form->windowHandle()->isExposed();
            }
    });
    // An interval of 0 fires whenever the event loop runs, so a sample is taken each time a load
    // lets events through.
    watch.start(0);
    // Each language loads the list twice, once from the command line and once through the open
    // dialog.
    for (const char* language : {"rus", "eng"}) {
        Start({MakeList("photos.dk")}, language); // from the command line
        prompts.files = {QString::fromStdString(dir / "photos.dk")};
        QTest::mouseClick(Button("openButton"), Qt::LeftButton); // through the dialog
    }
    const auto russian = busyTexts.count("Загрузка данных..."),
               english = busyTexts.count("Loading Data...");
    EXPECT_GT(russian, 0);
    EXPECT_GT(english, 0);
    // The two counts must make up every sample, so the busy window never showed another text, not
    // even before its first one was set.
    EXPECT_EQ(russian + english, busyTexts.size()) << busyTexts.join(";").toStdString();
    EXPECT_TRUE(drawnBehind);
}

} // namespace
} // namespace dk

namespace dk {
namespace {

TEST_F(MainWindowTest, ANarrowWindowKeepsEveryToolbarCommandInReach) {
    Start();
    auto* more = Button("moreButton");
    // Every toolbar command is the default action of its button, moreButton apart.
    std::set<QAction*> commands;
    for (QToolButton* button : Find<QWidget>("toolbar")->findChildren<QToolButton*>())
        if (button != more)
            commands.insert(button->defaultAction());
    for (const int width : {300, 500, 1000}) {
        // As a scale of 2 leaves a window on a 1366-pixel screen.
        form->setMinimumWidth(0);
        form->resize(width, 400);
        QApplication::processEvents();
        std::set<QAction*> reached;
        // A command is in reach if its button is visible with its right edge inside the toolbar,
        // or if the more button's menu holds its action.
        for (QToolButton* button : Find<QWidget>("toolbar")->findChildren<QToolButton*>())
            if (button != more && button->isVisible() &&
                button->geometry().right() < Find<QWidget>("toolbar")->width())
                reached.insert(button->defaultAction());
        if (more->isVisible())
            for (QAction* action : more->menu()->actions())
                reached.insert(action);
        EXPECT_EQ(reached, commands) << width;
        // The more button shows only below 800 pixels: at 300 and 500, not at 1000.
        EXPECT_EQ(more->isVisible(), width < 800) << width;
    }
}

} // namespace
} // namespace dk

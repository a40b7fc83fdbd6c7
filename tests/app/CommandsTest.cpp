// The toolbar and context-menu commands as the user reaches them in the
// window: search, marks and their colours, comments, saving and the close
// and open prompts, export, printing and the About window, and what the
// window refuses while a long command runs.
#include "UiTestHelpers.h"
#include "WindowFixture.h"
#include "app/AboutDialog.h"
#include "browse/FolderTreeModel.h"
#include "browse/ListingTexts.h"
#include "browse/RowColours.h"
#include "list/OpenList.h"
#include "output/PrintCommand.h"
#include "output/ProgressWindow.h"
#include "output/TextExport.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace dk {
namespace {

using Commands = test::WindowTest;

// The data of a saved list, loaded again.
std::unique_ptr<OpenList> Reload(const std::string& path) {
    // Opens the file into a separate OpenList, so the result reflects what is on disk, not the
    // window's copy in memory.
    auto opened = std::make_unique<OpenList>();
    EXPECT_TRUE(opened->Open(path).Done());
    return opened;
}

// The list top.txt's mark as saved in the file.
int MarkOnDisk(const std::string& list) {
    // In these tests a mark of 1 follows the needed command, 2 follows not needed, and 0 means
    // unmarked.
    return test::At(*Reload(list)->Root(), "top.txt")->Record->Mark();
}

// This queues a handler for the next modal dialog, and every use here calls it just before the
// click or action that opens the search dialog. The handler types the mask and presses Find.
void SearchFor(const QString& mask) {
    test::WhenModal([mask](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>("maskEdit");
        ASSERT_TRUE(edit);
        QTest::keyClicks(edit, mask);
        QTest::mouseClick(dialog->findChild<QPushButton*>("findButton"), Qt::LeftButton);
    });
}

// Qt lays its tree out by recursion: a found folder 100,000 levels down is
// listed, and the tree shows it as its ancestor at the depth it can lay out.
TEST_F(Commands, AFoundFolderAsDeepAsTheListIsListedWithoutExpandingTheTreeThatFar) {
    // Builds a chain of 100,000 folders, each named "n", with "bottom" at the end holding
    // deep.txt. The only hit for "bottom" is that folder.
    mkdk::ListBuilder builder("C:\\");
    mkdk::ListBuilder::Id folder = builder.Root();
    for (int depth = 0; depth < 100'000; ++depth)
        folder = builder.Folder(folder, "n");
    builder.File(builder.Folder(folder, "bottom"), "deep.txt");
    const std::string list = dir / "chain.dk";
    std::string error;
    ASSERT_TRUE(mkdk::WriteListFile(builder.Data(), list, &error)) << error;
    Start({list});
    SearchFor("bottom");
    QTest::mouseClick(Button("searchButton"), Qt::LeftButton);
    ASSERT_EQ(Rows().size(), 1);
    // Double-clicking the hit lists the folder's contents in full, even though the tree cannot
    // reach that depth.
    DoubleClickRow(0);
    EXPECT_EQ(Rows(), QStringList({"..", "deep.txt"}));
    const QModelIndex shown = Tree()->currentIndex();
    const auto* node = static_cast<const FolderTreeNode*>(shown.internalPointer());
    ASSERT_TRUE(node);
    // The tree's current node stops at MaxShownDepth and reports no children, so the view never
    // recurses further down the chain.
    EXPECT_EQ(node->Depth, FolderTreeModel::MaxShownDepth);
    EXPECT_EQ(Tree()->model()->rowCount(shown), 0) << "nothing deeper to expand";
}

// The default photos.dk holds A, Z and top.txt at the root. A holds B, and B holds C and b.txt.
// Mask "B" matches the folder A\B and the file A\B\b.txt.
TEST_F(Commands, SearchThroughTheDialogAndBackToTheResults) {
    Start({MakeList("photos.dk")});
    SearchFor("B");
    QTest::mouseClick(Button("searchButton"), Qt::LeftButton);
    EXPECT_TRUE(form->Browsing().Shown.SearchMode);
    EXPECT_EQ(Rows(), QStringList({"A\\B", "A\\B\\b.txt"}));
    EXPECT_TRUE(form->centralWidget()->isEnabled());

    DoubleClickRow(1); // a file: only remembered
    // Up changes nothing in the result view, and the file that was double-clicked stays selected.
    QTest::mouseClick(Button("upButton"), Qt::LeftButton);
    EXPECT_EQ(Rows(), QStringList({"A\\B", "A\\B\\b.txt"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});

    // A folder hit leaves search mode and lists that folder with ".." first, and the tree moves to
    // it.
    DoubleClickRow(0); // the found folder
    EXPECT_FALSE(form->Browsing().Shown.SearchMode);
    EXPECT_EQ(Rows(), QStringList({"..", "C", "b.txt"}));
    EXPECT_EQ(SelectedTreeCaption(), "B");
    QTest::mouseClick(Button("backButton"), Qt::LeftButton); // nothing before the search
    EXPECT_EQ(Rows(), QStringList({"..", "C", "b.txt"}));

    SearchFor("b");
    QTest::mouseClick(Button("searchButton"), Qt::LeftButton);
    // In the second search, the tree click shows Z. Back then shows the root listing rather than
    // the results.
    ClickTree(Node("Z")); // a tree click leaves the result view
    QTest::mouseClick(Button("backButton"), Qt::LeftButton);
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"}));
}

// With no list open, the search button only answers with a single message.
TEST_F(Commands, SearchWithoutAListSaysSo) {
    Start();
    QTest::mouseClick(Button("searchButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.MessageTexts(), QStringList{"Список пуст"});
}

TEST_F(Commands, MarksFromTheToolbarAndTheirColours) {
    // attr=0x80 and strike=1 are the record fields that the colour and strike-out checks below
    // rely on.
    const std::string list = MakeList("photos.dk", R"(root "C:\"
F plain.txt
F damaged.bin attr=0x80
F struck.doc strike=1
D Folder
  F inside
)");
    Start({list});
    EXPECT_EQ(Rows(), QStringList({"Folder", "damaged.bin", "struck.doc", "plain.txt"}));
    ClickRow(0);
    // Marking the folder as needed also marks the file inside it. Every one of the six columns
    // gets the needed background.
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    EXPECT_TRUE(form->OpenedList().Changed());
    EXPECT_EQ(test::At(*form->OpenedList().Root(), "Folder/inside")->Record->Mark(), 1);
    const QColor needed(201, 249, 204);
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(ListModel().index(0, column).data(Qt::BackgroundRole).value<QBrush>().color(),
                  needed);

    // Row 3 is plain.txt. Not needed gives it the grey background, checked here in column 2.
    ClickRow(3);
    QTest::mouseClick(Button("notNeededButton"), Qt::LeftButton);
    EXPECT_EQ(ListModel().index(3, 2).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(219, 217, 213));

    // Both the attr=0x80 row and the strike=1 row get red text in column 0, but only strike=1 is
    // struck out. Column 3 of the struck row keeps black, unstruck text.
    const QModelIndex damaged = ListModel().index(1, 0);
    EXPECT_EQ(damaged.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_FALSE(damaged.data(Qt::FontRole).value<QFont>().strikeOut());
    const QModelIndex struck = ListModel().index(2, 0);
    EXPECT_EQ(struck.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_TRUE(struck.data(Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_EQ(ListModel().index(2, 3).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(0, 0, 0));
    EXPECT_FALSE(ListModel().index(2, 3).data(Qt::FontRole).value<QFont>().strikeOut());
}

TEST_F(Commands, TheContextMenuShowsItsItemsOnlyForEntries) {
    Start({MakeList("photos.dk")});
    // True when the menu came up, with its four items. Without any, it must
    // not come up at all: an empty menu holds the pointer and keyboard, and
    // under X11 no later popup showed again.
    auto popup = [&] {
        emit List()->customContextMenuRequested(QPoint(10, 10));
        const bool visible = ContextMenu()->isVisible();
        EXPECT_EQ(visible, Find<QAction>("markNeededItem")->isVisible() &&
                               Find<QAction>("markNotNeededItem")->isVisible() &&
                               Find<QAction>("clearMarksItem")->isVisible() &&
                               Find<QAction>("commentItem")->isVisible());
        ContextMenu()->hide();
        return visible;
    };
    // With nothing selected, the request gives a message in place of the menu.
    EXPECT_FALSE(popup()) << "nothing selected";
    EXPECT_EQ(prompts.MessageTexts(), QStringList{"Файлы не выбраны"});
    ClickRow(2);
    EXPECT_TRUE(popup());
    // Top.txt is row 2 of the root listing, and not needed stores mark 2 on it.
    Find<QAction>("markNotNeededItem")->trigger(); // Not needed on top.txt
    EXPECT_EQ(test::At(*form->OpenedList().Root(), "top.txt")->Record->Mark(), 2);

    DoubleClickRow(0); // into A: row 0 is ".."
    ClickRow(0);
    EXPECT_FALSE(popup()) << "\"..\" as the first selected row";
    ClickRow(1);
    // A selection that allows the menu shows it again after a refused request.
    EXPECT_TRUE(popup()) << "after a popup without items";
}

TEST_F(Commands, GoToFolderListsAHitsFolderWithTheHitSelected) {
    Start({MakeList("photos.dk")});
    const struct {
        const char* mask;
        QStringList rows;
        int selected;
        const char* treeNode;
    } cases[] = {
        {"b.txt", {"..", "C", "b.txt"}, 2, "B"},
        {"top*", {"A", "Z", "top.txt"}, 2, "photos.dk"},
    };
    // For each mask, the search runs through the action, the first hit is selected, and Go to
    // folder is used from the menu.
    for (const auto& c : cases) {
        SearchFor(c.mask);
        Action("searchAction")->trigger();
        // A hit's name is its path: the column takes half the list.
        QHeaderView* columns = List()->horizontalHeader();
        EXPECT_GE(columns->sectionSize(NameColumn), List()->viewport()->width() / 2);
        ClickRow(0);
        // Worked rows: "b.txt" lists A\B as "..", "C", "b.txt" with row 2 selected and the tree on
        // B. "top*" lists the root with top.txt, row 2, selected and the tree on photos.dk.
        emit List()->customContextMenuRequested(RowPoint(0));
        QAction* item = Find<QAction>("goToFolderItem");
        EXPECT_TRUE(item->isVisible()) << c.mask;
        EXPECT_EQ(item->text(), "Перейти к папке");
        ContextMenu()->hide();
        item->trigger();
        EXPECT_EQ(Rows(), c.rows) << c.mask;
        EXPECT_EQ(SelectedRows(), std::vector<int>{c.selected}) << c.mask;
        EXPECT_EQ(SelectedTreeCaption(), c.treeNode) << c.mask;
        // Back in a folder listing, the name column returns to 150 pixels.
        EXPECT_EQ(columns->sectionSize(NameColumn), 150) << "a listing gets its width back";
    }
    // After Go to folder the view is a listing, where the item stays hidden.
    emit List()->customContextMenuRequested(RowPoint(2));
    EXPECT_FALSE(Find<QAction>("goToFolderItem")->isVisible()) << "a listing is its own folder";
    ContextMenu()->hide();
}

TEST_F(Commands, CommentThroughTheDialog) {
    Start({MakeList("photos.dk")});
    ClickRow(2); // top.txt
    test::WhenModal([](QWidget* dialog) {
        // The title is expected to be the dialog name and the file line joined with no separator.
        EXPECT_EQ(dialog->windowTitle(), "Ввод комментарияКомментарий для файла top.txt");
        auto* edit = dialog->findChild<QPlainTextEdit*>("commentEdit");
        // The Return between the two words is stored as a space. The comment is kept in the list's
        // encoding (test::Enc) and shown decoded in column 5.
        edit->insertPlainText("первая"); // QTest types ASCII only
        QTest::keyClick(edit, Qt::Key_Return);
        edit->insertPlainText("вторая");
        QTest::mouseClick(dialog->findChild<QPushButton*>("applyButton"), Qt::LeftButton);
    });
    Action("commentAction")->trigger();
    EXPECT_EQ(test::At(*form->OpenedList().Root(), "top.txt")->Record->Comment(),
              test::Enc("первая вторая"));
    EXPECT_EQ(ListModel().index(2, 5).data().toString(), "первая вторая");
    EXPECT_TRUE(form->OpenedList().Changed());

    ClickRow(0);
    // Ctrl-clicking row 1 selects two rows, and the comment command then refuses with a message.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(1));
    Action("commentAction")->trigger();
    EXPECT_EQ(prompts.MessageTexts().value(0), "Выбрано более одного файла и/или папки!");
}

TEST_F(Commands, AfterTheCommentDialogTheKeyboardIsTheListsAgain) {
    Start({MakeList("photos.dk")});
    ClickRow(2);
    QString told;
    test::WhenModal([&told](QWidget* dialog) {
        // Applied empty: "no comment" stands over the dialog, then both go.
        test::WhenModal([&told](QWidget* box) {
            told = qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(dialog->findChild<QPushButton*>("applyButton"), Qt::LeftButton);
    });
    // Focus is moved away first, so the check shows that the end of the dialog gives the keyboard
    // back to the list, not merely that focus never left it.
    Tree()->setFocus(); // wherever the keyboard was, it comes back to the list
    Action("commentAction")->trigger();
    EXPECT_EQ(told, "Комментарий не введён!");
    EXPECT_EQ(form->focusWidget(), List());
    // From top.txt on row 2, one Up lands on row 1 without another click.
    Press(List(), Qt::Key_Up);
    EXPECT_EQ(SelectedRows(), std::vector<int>{1}) << "the arrows move in the list at once";
}

// Stored as "?", the characters would be lost after the next listing: the
// dialog refuses them until they are edited out, unless the list's code page
// holds them.
TEST_F(Commands, ACommentKeepsEveryCharacterItAccepts) {
    // The text mixes CJK, a check mark, the euro sign and the numero sign. Only the last two are
    // expected to fit WINDOWS-1251.
    const QString typed = QStringLiteral(u"Test 漢字 ✓ € №");
    const struct {
        const char* encoding;
        const char* stored; // UTF-8
        bool refused;
    } cases[] = {
        {"WINDOWS-1251", "Test  € №", true},
        {"UTF-8", "Test 漢字 ✓ € №", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        const std::string list = MakeList(std::string(c.encoding) + ".dk");
        Start({"--encoding", c.encoding, list});
        ClickRow(2); // top.txt
        bool refused = false;
        test::WhenModal([&](QWidget* dialog) {
            auto* edit = dialog->findChild<QPlainTextEdit*>("commentEdit");
            auto* apply = dialog->findChild<QPushButton*>("applyButton");
            edit->insertPlainText(typed);
            {
                // The catcher is scoped to the first click only, so seen reports whether that
                // Apply raised a message.
                test::MessageCatcher catcher;
                QTest::mouseClick(apply, Qt::LeftButton);
                refused = catcher.seen;
            }
            if (dialog->isVisible()) {
                EXPECT_EQ(edit->toPlainText(), typed);
                // The refusal has to leave the first character it cannot store selected, otherwise
                // the stored text below would still hold 漢.
                edit->textCursor().removeSelectedText(); // 漢
                edit->setPlainText(edit->toPlainText().remove(QStringLiteral(u"字 ✓")));
                QTest::mouseClick(apply, Qt::LeftButton);
            }
        });
        Action("commentAction")->trigger();
        EXPECT_EQ(refused, c.refused);
        // The stored bytes are decoded with the list's own codec before being compared with the
        // UTF-8 expectation.
        const TextCodec& codec = form->OpenedList().Codec();
        EXPECT_EQ(codec.Decode(test::At(*form->OpenedList().Root(), "top.txt")->Record->Comment()),
                  c.stored);
        EXPECT_EQ(ListModel().index(2, 5).data().toString(), QString::fromUtf8(c.stored));
    }
}

TEST_F(Commands, SaveWritesMarksBackAndTheClosePromptSavesOnYes) {
    const std::string list = MakeList("photos.dk");
    Start({list});
    ClickRow(2);
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    QTest::mouseClick(Button("saveButton"), Qt::LeftButton);
    EXPECT_FALSE(form->OpenedList().Changed());
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(test::At(*Reload(list)->Root(), "top.txt")->Record->Mark(), 1);
    // Nothing is left unsaved, so close succeeds without using any answer.
    EXPECT_TRUE(form->close()) << "saved: nothing to ask";

    Start({list});
    ClickRow(2);
    // A second needed click on top.txt clears the mark. The close question then takes Yes and
    // saves, so the disk holds 0.
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton); // back to unmarked
    prompts.answers = {QMessageBox::Yes};
    EXPECT_TRUE(form->close());
    EXPECT_EQ(test::At(*Reload(list)->Root(), "top.txt")->Record->Mark(), 0);
}

TEST_F(Commands, AFailedSaveKeepsTheWindowTheChangesAndTheOldList) {
    const std::string list = MakeList("photos.dk");
    Start({list});
    const auto before = test::ReadBytes(list);
    ClickRow(2);
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    prompts.answers = {QMessageBox::Yes};
    {
        // Capping file size at 100 makes the write fail. Close then returns false, and one message
        // names the list path and the reason.
        test::ScopedFileSizeLimit full(100); // the disk is full
        EXPECT_FALSE(form->close());
    }
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QString::fromStdString("Не удалось сохранить список! - " + list +
                                     "\nфайл больше, чем позволяет файловая система или "
                                     "предел размера файла"));
    EXPECT_TRUE(form->OpenedList().Changed());
    // The failed save left the file byte for byte as it was, and the unsaved marks are still
    // there.
    EXPECT_EQ(test::ReadBytes(list), before);
    EXPECT_TRUE(form->centralWidget()->isEnabled());

    prompts.answers = {QMessageBox::No};
    EXPECT_TRUE(form->close());
}

// Another program wrote over the list file in place after this window
// opened it: the bytes the program does not read are gone, the question
// says so, and only a Yes saves the records from their fields.
TEST_F(Commands, AListWrittenOverInPlaceSavesFromItsFieldsOnlyWhenAllowed) {
    const std::string list = MakeList("photos.dk");
    // "eng" makes the question English, so the check can match its wording.
    Start({list}, "eng");
    ClickRow(2);
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    // Appending one zero byte changes the file in place after it was opened.
    std::vector<std::uint8_t> bytes = test::ReadBytes(list);
    bytes.push_back(0);
    test::WriteBytes(list, bytes);

    // No leaves the file as written and the list still changed. Yes asks again and then saves
    // without a message, so top.txt reads back as needed.
    prompts.answers = {QMessageBox::No};
    QTest::mouseClick(Button("saveButton"), Qt::LeftButton);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.questions[0].contains("written over by another program"))
        << prompts.questions[0].toStdString();
    EXPECT_EQ(test::ReadBytes(list), bytes);
    EXPECT_TRUE(form->OpenedList().Changed());

    prompts.answers = {QMessageBox::Yes};
    QTest::mouseClick(Button("saveButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(form->OpenedList().Changed());
    EXPECT_EQ(MarkOnDisk(list), 1);
}

// Another program saved the list after this window opened it.
TEST_F(Commands, SavingOverANewerListAsksFirst) {
    const std::string list = MakeList("photos.dk");
    Start({list}, "eng");
    ClickRow(2);
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    // Writing photos.dk again with other contents stands for another program's newer save.
    MakeList("photos.dk", "F newer.txt\n");
    const auto newer = test::ReadBytes(list);

    prompts.answers = {QMessageBox::No};
    QTest::mouseClick(Button("saveButton"), Qt::LeftButton);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.questions[0].contains("changed by another program"));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(test::ReadBytes(list), newer);
    EXPECT_TRUE(form->OpenedList().Changed());
    EXPECT_TRUE(form->centralWidget()->isEnabled());

    prompts.answers = {QMessageBox::Yes};
    QTest::mouseClick(Button("saveButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_FALSE(form->OpenedList().Changed());
    EXPECT_EQ(test::At(*Reload(list)->Root(), "top.txt")->Record->Mark(), 1);

    // Its own save is no change by another program.
    ClickRow(2);
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    QTest::mouseClick(Button("saveButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_FALSE(form->OpenedList().Changed());
}

TEST_F(Commands, OpeningAnotherListAsksAboutUnsavedChangesAsClosingDoes) {
    const std::string other = MakeList("other.dk", "F only.txt\n");
    struct Case {
        const char* name;
        QMessageBox::StandardButton answer;
        bool saveFails;
        bool opens;
        int markOnDisk;
    };
    const Case cases[] = {
        {"Cancel keeps everything", QMessageBox::Cancel, false, false, 0},
        {"No opens and drops the changes", QMessageBox::No, false, true, 0},
        {"Yes saves, then opens", QMessageBox::Yes, false, true, 1},
        {"a save that fails keeps the list", QMessageBox::Yes, true, false, 0},
    };
    for (const Case& c : cases) {
        const std::string list = MakeList("photos.dk");
        Start({list});
        ClickRow(2);
        QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
        // The limit exists only around the open click, and is dropped before the checks that read
        // the file back.
        std::optional<test::ScopedFileSizeLimit> full; // the disk is full
        if (c.saveFails)
            full.emplace(100);
        prompts.questions.clear();
        prompts.messages.clear();
        // files answers the open dialog with other.dk, and answers handles the single save
        // question.
        prompts.files = {QString::fromStdString(other)};
        prompts.answers = {c.answer};
        QTest::mouseClick(Button("openButton"), Qt::LeftButton);
        full.reset();
        // Each case asks exactly one question. The path, tree caption and Changed follow whether
        // the other list opened. A failed save adds one message and keeps photos.dk.
        EXPECT_EQ(prompts.questions, std::vector<QString>{"Сохранить изменения ?"}) << c.name;
        EXPECT_EQ(form->OpenedList().Path(), c.opens ? other : list) << c.name;
        EXPECT_EQ(SelectedTreeCaption(), c.opens ? "other.dk" : "photos.dk") << c.name;
        EXPECT_EQ(form->OpenedList().Changed(), !c.opens) << c.name;
        EXPECT_EQ(MarkOnDisk(list), c.markOnDisk) << c.name;
        EXPECT_EQ(prompts.messages.size(), c.saveFails ? 1u : 0u) << c.name;
    }

    // Asked once the file is known: a cancelled dialog asks nothing. A drop
    // asks too.
    Start({MakeList("photos.dk")});
    ClickRow(2);
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    prompts.questions.clear();
    // An empty files list stands for a cancelled open dialog, and then nothing is asked. A drop
    // asks, and Cancel keeps photos.dk with its change.
    prompts.files = {};
    QTest::mouseClick(Button("openButton"), Qt::LeftButton);
    EXPECT_TRUE(prompts.questions.empty());
    prompts.answers = {QMessageBox::Cancel};
    Drop({other});
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(SelectedTreeCaption(), "photos.dk");
    EXPECT_TRUE(form->OpenedList().Changed());
}

TEST_F(Commands, SaveWithoutAListSaysSo) {
    Start();
    QTest::mouseClick(Button("saveButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.MessageTexts(), QStringList{"Отсутствуют данные для сохранения"});
}

TEST_F(Commands, ExportThroughTheDialog) {
    const std::string list = MakeList("my.list.dk");
    Start({list});
    // With no earlier folder, the proposed name is the list's own folder with only the last
    // extension replaced: "my.list.dk" becomes "my.list.txt".
    LastExportFolder().clear(); // as in the first export of a run
    // The answer "out" has no extension, and the text lands in out.txt.
    prompts.files = {QString::fromStdString(dir / "out")};
    QTest::mouseClick(Button("exportButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.lastProposed, QString::fromStdString(dir / "my.list.txt"));
    EXPECT_EQ(prompts.lastFilter, "*.TXT|*.txt");
    // Each file is written as its path from the root, preceded by an empty line, with CRLF
    // endings.
    EXPECT_EQ(test::ReadText(dir / "out.txt"),
              "\r\nA\\a.txt\r\n\r\nA\\B\\C\\c.txt\r\n\r\nA\\B\\b.txt\r\n\r\nZ\\z.txt\r\n"
              "\r\ntop.txt\r\n")
        << "folders first where a folder was listed (the root here), file order elsewhere";
    EXPECT_TRUE(prompts.messages.empty());

    // The file exists now: No leaves it alone.
    test::WriteBytes(dir / "out.txt", {'x'});
    prompts.files = {QString::fromStdString(dir / "out.txt")};
    prompts.answers = {QMessageBox::No};
    QTest::mouseClick(Button("exportButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.questions.back(), "Заменить файл ?");
    EXPECT_EQ(test::ReadText(dir / "out.txt"), "x");
    EXPECT_TRUE(form->centralWidget()->isEnabled());
}

TEST_F(Commands, PrintingToAPdf) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::string pdf = dir / "print.pdf";
    // The variable sends printing to this PDF file, and pdftotext turns the PDF back into text for
    // the checks.
    test::ScopedEnv printTo("DORVIK_PRINT_TO", pdf.c_str());
    Start({MakeList("photos.dk", R"(root "C:\"
F first.txt
F last.txt
D Sub
  F "Отчёт.doc" attr=0x80
)")});
    QTest::mouseClick(Button("printButton"), Qt::LeftButton);
    ASSERT_TRUE(prompts.messages.empty()) << prompts.MessageTexts().join(";").toStdString();
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + dir / "print.txt" + "'").c_str()),
              0);
    const std::string text = test::ReadText(dir / "print.txt");
    // The file with attr=0x80 is expected with a leading asterisk and its path from the root.
    const auto first = text.find("*Sub\\Отчёт.doc");
    const auto second = text.find("last.txt");
    const auto third = text.find("first.txt");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third) << "in the listing's order: F1 F2 D1 shows as D1 F2 F1";
    // Two form feeds in a row would mean a page with nothing on it.
    EXPECT_EQ(text.find("\f\f"), std::string::npos) << "no empty page";
}

TEST_F(Commands, PrintingStopsWhenCancelledOrWhenItsLinesDoNotFit) {
    const std::string pdf = dir / "print.pdf";
    test::ScopedEnv printTo("DORVIK_PRINT_TO", pdf.c_str());
    Start({MakeList("photos.dk")});
    // Closing the progress window while it shows cancels printing, so no PDF is written and no
    // message appears.
    test::WhileProgressShows(form.get(), [](ProgressWindow* progress) { progress->close(); });
    QTest::mouseClick(Button("printButton"), Qt::LeftButton);
    EXPECT_FALSE(test::FileExists(pdf)) << "a cancelled print prints nothing";
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(form->centralWidget()->isEnabled());

    // Called directly with 64 as its second argument, printing the same list is refused with one
    // message and writes no PDF.
    RunPrintCommand(*form, 64);
    EXPECT_FALSE(test::FileExists(pdf));
    EXPECT_EQ(prompts.MessageTexts(),
              QStringList{"Ошибка - строки для печати не помещаются в памяти"});
    EXPECT_TRUE(form->centralWidget()->isEnabled());
}

TEST_F(Commands, NothingOpensClosesOrChangesTheListWhileAnExportAPrintOrASaveRuns) {
    const std::string list = MakeList("photos.dk");
    const std::string other = MakeList("other.dk", "F only.txt\n");
    const std::string pdf = dir / "print.pdf";
    test::ScopedEnv printTo("DORVIK_PRINT_TO", pdf.c_str());
    struct Case {
        const char* name;
        const char* button;
        std::string output;
    };
    const Case cases[] = {
        {"export", "exportButton", dir / "out.txt"},
        {"print", "printButton", pdf},
        {"save", "saveButton", list},
    };
    for (const Case& c : cases) {
        Start({list});
        LastExportFolder().clear();
        ClickRow(2);
        const ListNode* root = form->OpenedList().Root();
        prompts.files = {QString::fromStdString(dir / "out.txt")};
        bool reached = false, dropTaken = true, closed = true, openAsked = true;
        // While the progress window of each command shows, the handler tries a drop, a close, a
        // mark and an open. Each has to be refused or ignored.
        test::WhileProgressShows(form.get(), [&](ProgressWindow*) {
            reached = true;
            dropTaken = Drop({other});
            closed = form->close();
            form->markNeeded();
            prompts.files = {QString::fromStdString(other)};
            form->openList();
            // openAsked is true only if openList took the queued file name, which empties files.
            openAsked = prompts.files.empty();
        });
        QTest::mouseClick(Button(c.button), Qt::LeftButton);
        ASSERT_TRUE(reached) << c.name;
        EXPECT_FALSE(dropTaken) << c.name;
        EXPECT_FALSE(closed) << c.name;
        EXPECT_FALSE(openAsked) << c.name;
        EXPECT_TRUE(form->isVisible()) << c.name;
        // The same root pointer shows that the list was not reloaded or replaced during the
        // command.
        EXPECT_EQ(form->OpenedList().Root(), root) << c.name;
        EXPECT_EQ(form->OpenedList().Path(), list) << c.name;
        EXPECT_FALSE(form->OpenedList().Changed()) << c.name << ": nothing was marked";
        EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"})) << c.name;
        EXPECT_TRUE(prompts.messages.empty()) << c.name;
        EXPECT_TRUE(form->centralWidget()->isEnabled()) << c.name;
    }
    // out.txt comes from the export case and the PDF from the print case, which shows that both
    // ran to the end despite the attempts.
    EXPECT_EQ(test::ReadText(dir / "out.txt"),
              "\r\nA\\a.txt\r\n\r\nA\\B\\C\\c.txt\r\n\r\nA\\B\\b.txt\r\n\r\nZ\\z.txt\r\n"
              "\r\ntop.txt\r\n")
        << "the export completed";
    EXPECT_GT(test::ReadBytes(pdf).size(), 0u) << "the print completed";

    // The work done, a drop opens again.
    EXPECT_TRUE(Drop({other}));
    EXPECT_EQ(SelectedTreeCaption(), "other.dk");
}

// Neither print nor export acts on search results: no message, no dialog answer used, and the
// window stays enabled.
TEST_F(Commands, PrintAndExportDoNothingOnResults) {
    Start({MakeList("photos.dk")});
    SearchFor("a");
    QTest::mouseClick(Button("searchButton"), Qt::LeftButton);
    QTest::mouseClick(Button("printButton"), Qt::LeftButton);
    QTest::mouseClick(Button("exportButton"), Qt::LeftButton);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(form->centralWidget()->isEnabled());
}

TEST_F(Commands, CtrlF1OpensTheAboutWindow) {
    Start();
    bool shown = false;
    test::WhenModal([&](QWidget* dialog) {
        shown = dialog == Find<AboutDialog>("AboutDialog");
        dialog->close();
    });
    // Ctrl+F1 has to open the modal AboutDialog, which the handler closes again.
    QTest::keyClick(form.get(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace dk

namespace dk {
namespace {

// Sizes a glance reads in each language; a needed folder whose needed file
// is inside it counts its bytes once.
const char* const Catalogued = R"(root "C:\"
D Photos size=3221225472 mark=1
  F big.raw size=2147483648 mark=1
F notes.txt size=1536
F old.log size=100 mark=2
)";

// Worked sizes: the three entries total 3 GiB + 1536 + 100 bytes, shown as 3.0 GB. Needed counts
// Photos and big.raw, with 2 GiB inside Photos' 3 GiB counted once.
TEST_F(Commands, TheTitleAndTheStatusBarTellWhatIsShownSelectedAndMarked) {
    struct Case {
        const char* language;
        QStringList opened;   // shown, selection, marks
        QStringList selected; // two rows selected, then old.log marked needed
        QString nothingFound;
    };
    const Case cases[] = {
        {"rus",
         {"Объектов: 3 (3,0 ГБ)", "", "Нужно: 2 (3,0 ГБ)   Не нужно: 1 (100 Б)"},
         {"Объектов: 3 (3,0 ГБ)", "Выделено: 2 (1,6 кБ)", "Нужно: 4 (3,0 ГБ)"},
         "Ничего не найдено"},
        {"eng",
         {"Entries: 3 (3.0 GB)", "", "Required: 2 (3.0 GB)   Useless: 1 (100 B)"},
         {"Entries: 3 (3.0 GB)", "Selected: 2 (1.6 kB)", "Required: 4 (3.0 GB)"},
         "Nothing found"},
    };
    for (const Case& c : cases) {
        const std::string list = MakeList("disk.dk", Catalogued);
        Start({list}, c.language);
        auto status = [&] {
            return QStringList{Find<QLabel>("shownStatus")->text(),
                               Find<QLabel>("selectionStatus")->text(),
                               Find<QLabel>("marksStatus")->text()};
        };
        EXPECT_EQ(status(), c.opened) << c.language;
        // Qt shows "[*]" as a star only while the window is modified.
        EXPECT_EQ(form->windowTitle(), "disk.dk[*] — Dorvik.light");
        EXPECT_FALSE(form->isWindowModified());

        // Rows 1 and 2 are notes.txt and old.log, 1636 bytes in all, shown as 1.6 kB. Marking both
        // needed makes four needed entries and no not needed ones.
        ClickRow(1);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(2));
        QApplication::processEvents();         // the selection's sizes are added once it settles
        Action("markNeededAction")->trigger(); // notes.txt and old.log
        EXPECT_EQ(status(), c.selected) << c.language;
        EXPECT_TRUE(form->isWindowModified()) << "marks not saved";
        Action("saveAction")->trigger();
        EXPECT_FALSE(form->isWindowModified()) << "saved";

        // A mask that matches nothing puts the nothing-found text in the first label.
        SearchFor("*.none");
        Action("searchAction")->trigger();
        EXPECT_EQ(status().value(0), c.nothingFound) << c.language;
        // The result view has no folders to export or print.
        EXPECT_FALSE(Action("exportAction")->isEnabled());
        EXPECT_FALSE(Action("printAction")->isEnabled());
        // The root node's caption is empty here, and clicking it leaves the result view.
        ClickTree(Node(""));
        EXPECT_TRUE(Action("exportAction")->isEnabled()) << "a folder is listed again";
        EXPECT_TRUE(Action("printAction")->isEnabled());
        // The window is destroyed before its list file is removed, so the next language starts
        // from a fresh window and file.
        form.reset();
        std::filesystem::remove(list);
    }
}

} // namespace
} // namespace dk

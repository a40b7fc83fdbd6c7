// The window by keyboard alone: the commands' shortcuts, the folder tree's
// arrow keys, Home and End in the detail list, and where the focus goes.
#include "WindowFixture.h"

#include <QLineEdit>
#include <QMessageBox>

namespace dk {
namespace {

using Keyboard = test::WindowTest;

TEST_F(Keyboard, EveryCommandHasItsShortcut) {
    const std::string pdf = dir / "print.pdf";
    // DORVIK_PRINT_TO names a PDF inside the test directory; Ctrl+P is expected to print into it,
    // so the file's existence shows the shortcut ran.
    test::ScopedEnv printTo("DORVIK_PRINT_TO", pdf.c_str());
    Start({MakeList("photos.dk")});
    // Those that open a file dialog (cancelled here) say so by its title.
    const struct {
        QKeyCombination keys;
        const char* title;
    } dialogs[] = {
        {Qt::CTRL | Qt::Key_O, "Открыть"},
        {Qt::CTRL | Qt::Key_E, "Экспортировать в текстовый формат"},
    };
    for (const auto& d : dialogs) {
        prompts.lastTitle.clear();
        Press(Tree(), d.keys.key(), d.keys.keyboardModifiers());
        EXPECT_EQ(prompts.lastTitle, d.title);
    }

    bool searchShown = false;
    // Ctrl+Shift+F opens the search dialog modally; the handler records only whether it has the
    // mask field and closes it, so Press returns.
    test::WhenModal([&](QWidget* dialog) {
        searchShown = dialog->findChild<QLineEdit*>("maskEdit") != nullptr;
        dialog->close();
    });
    Press(Tree(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(searchShown);
    // Ctrl+F takes the keyboard to the search field.
    Press(Tree(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->findChild<QLineEdit*>("searchField"));

    Press(Tree(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(test::FileExists(pdf));

    // A needed mark makes the list changed, so Ctrl+S has something to save; afterwards Changed is
    // false and no message was reported.
    ClickRow(2); // top.txt
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    Press(List(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(form->OpenedList().Changed()) << "saved";
    EXPECT_TRUE(prompts.messages.empty()) << prompts.MessageTexts().join(";").toStdString();

    // Backspace goes up, Alt+Left and Alt+Right back and forward.
    DoubleClickRow(0); // A
    EXPECT_EQ(Rows(), QStringList({"..", "B", "a.txt"}));
    Press(List(), Qt::Key_Backspace);
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"}));
    Press(List(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Rows(), QStringList({"..", "B", "a.txt"}));
    Press(List(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"}));
    // Alt+Up goes up as well, as in file managers.
    DoubleClickRow(0);
    Press(List(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"}));

    // Ctrl+Q closes the window, asking about unsaved changes first.
    ClickRow(2);
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    prompts.answers = {QMessageBox::Cancel};
    Press(List(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(form->isVisible()) << "cancelled";
    EXPECT_EQ(prompts.questions.size(), 1u);
    prompts.answers = {QMessageBox::No};
    Press(List(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Keyboard, TheSearchDialogOffersTheLastMaskAndEscapeClosesIt) {
    Start({MakeList("photos.dk")});
    QStringList offered;
    bool closed = false;
    // Each call arms a handler that records the mask field's text and selection as text|selected,
    // then either presses Escape and notes whether the dialog hid, or types the given mask and
    // presses Return.
    auto search = [&](const QString& typed, bool escape) {
        test::WhenModal([&, typed, escape](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>("maskEdit");
            offered << edit->text() + "|" + edit->selectedText();
            if (escape) {
                QTest::keyClick(edit, Qt::Key_Escape);
                closed = !dialog->isVisible();
                return;
            }
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        Action("searchAction")->trigger();
    };
    search("*.txt", false);
    search("", true);
    EXPECT_EQ(offered, QStringList({"|", "*.txt|*.txt"})) << "offered whole, selected";
    EXPECT_TRUE(closed);
    search("top*", false);
    // Escape closed the dialog without losing the mask, so the third search offers *.txt again.
    EXPECT_EQ(offered.value(2), "*.txt|*.txt");
    EXPECT_EQ(Rows(), QStringList({"top.txt"})) << "typing replaced the offered mask";
}

TEST_F(Keyboard, ArrowKeysInTheTreeListTheFolderTheyReach) {
    Start({MakeList("photos.dk")});
    Tree()->setFocus();
    // Down moves the tree's selection from the list's root node to A, and the detail list follows
    // each step; the second Down reaches Z, A's sibling.
    QTest::keyClick(Tree(), Qt::Key_Down);
    EXPECT_EQ(SelectedTreeCaption(), "A");
    EXPECT_EQ(Rows(), QStringList({"..", "B", "a.txt"}));
    QTest::keyClick(Tree(), Qt::Key_Down);
    EXPECT_EQ(SelectedTreeCaption(), "Z");
    EXPECT_EQ(Rows(), QStringList({"..", "z.txt"}));
    QTest::keyClick(Tree(), Qt::Key_Home);
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"}));

    // Back returns through the folders the keys listed.
    QTest::mouseClick(Button("backButton"), Qt::LeftButton);
    EXPECT_EQ(Rows(), QStringList({"..", "z.txt"}));
    EXPECT_EQ(SelectedTreeCaption(), "Z");
}

TEST_F(Keyboard, HomeAndEndGoToTheFirstAndLastRowsAndShiftSelectsOnTheWay) {
    Start({MakeList("photos.dk")});
    ClickRow(1);
    List()->setFocus();
    // Starting at row 1 of three: each step's key, modifiers and the rows selected after it. A
    // plain Home or End moves the anchor, so Shift+End from row 0 covers rows 0 to 2, and
    // Shift+Home from row 2 covers them again.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> selected;
    } steps[] = {
        {Qt::Key_End, Qt::NoModifier, {2}},           {Qt::Key_Home, Qt::NoModifier, {0}},
        {Qt::Key_End, Qt::ShiftModifier, {0, 1, 2}},  {Qt::Key_End, Qt::NoModifier, {2}},
        {Qt::Key_Home, Qt::ShiftModifier, {0, 1, 2}},
    };
    for (const auto& step : steps) {
        QTest::keyClick(List(), step.key, step.modifiers);
        EXPECT_EQ(SelectedRows(), step.selected) << step.key << " " << step.modifiers;
    }
}

TEST_F(Keyboard, AnOpenedListTakesTheFocusToTheFolderTree) {
    // The second list is made before Start so the open dialog can hand it back.
    const std::string other = MakeList("other.dk");
    Start({MakeList("photos.dk")});
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), Tree()) << "opened from the command line";

    ClickRow(0);
    List()->setFocus();
    prompts.files = {QString::fromStdString(other)};
    QTest::mouseClick(Button("openButton"), Qt::LeftButton);
    // Lets work queued by the open finish before the tree is checked.
    QApplication::processEvents();
    EXPECT_EQ(SelectedTreeCaption(), "other.dk");
    // The busy window had the focus meanwhile; the window manager gives it
    // back to the window, and the window to the tree.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), Tree()) << "opened through the dialog";
}

TEST_F(Keyboard, TheContextMenuOpensAndWorksFromTheKeyboard) {
    Start({MakeList("photos.dk")});
    // Menu and Shift+F10 each open the context menu over top.txt; Return on the item made active
    // runs it, marking needed on the first pass (1) and clearing on the second (0).
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Menu), Qt::SHIFT | Qt::Key_F10}) {
        ClickRow(2); // top.txt
        Press(List(), keys.key(), keys.keyboardModifiers());
        ASSERT_TRUE(ContextMenu()->isVisible()) << keys.key();
        const bool first = keys.key() == Qt::Key_Menu;
        ContextMenu()->setActiveAction(Find<QAction>(first ? "markNeededItem" : "clearMarksItem"));
        QTest::keyClick(ContextMenu(), Qt::Key_Return);
        EXPECT_EQ(test::At(*form->OpenedList().Root(), "top.txt")->Record->Mark(), first ? 1 : 0)
            << "marked needed, then cleared";
    }
}

} // namespace
} // namespace dk

/*
 * Drives SearchDialog with Qt test input. It checks the title and captions taken from the built
 * locale texts, and that Find is enabled only while the mask field holds text. It checks that
 * Enter or Find accepts the mask exactly as typed, and that Esc, Cancel or closing the window
 * rejects the dialog and keeps the last accepted mask.
 */
#include "search/SearchDialog.h"
#include "TestSupport.h"
#include "UiTestHelpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace dk {
namespace {

// Builds the dialog from the built texts and finds its controls by object name. A renamed widget
// makes these getters return null.
struct MaskDialog {
    LocaleTexts texts = test::BuiltTexts();
    SearchDialog form{texts};
    QLineEdit* edit() { return form.findChild<QLineEdit*>("maskEdit"); }
    QPushButton* find() { return form.findChild<QPushButton*>("findButton"); }
    QPushButton* cancel() { return form.findChild<QPushButton*>("cancelButton"); }
};

TEST(SearchDialog, ShowsTitleAndCaptionsFromTheTablesAndTheLastMask) {
    MaskDialog dialog;
    dialog.form.open();
    EXPECT_EQ(dialog.form.windowTitle(), QStringLiteral(u"Поиск"));
    EXPECT_EQ(dialog.find()->text(), QStringLiteral(u"Поиск"));
    EXPECT_EQ(dialog.cancel()->text(), QStringLiteral(u"Отменить"));
    EXPECT_EQ(dialog.form.focusWidget(), dialog.edit());

    // A showing after a confirmed mask offers it again, with Find on.
    QTest::keyClicks(dialog.edit(), "abc");
    QTest::keyClick(dialog.edit(), Qt::Key_Return);
    dialog.form.open();
    EXPECT_EQ(dialog.edit()->text(), "abc");
    EXPECT_TRUE(dialog.find()->isEnabled());
}

TEST(SearchDialog, FindIsEnabledOnlyWhileThereIsText) {
    MaskDialog dialog;
    dialog.form.open();
    EXPECT_FALSE(dialog.find()->isEnabled());
    QTest::keyClick(dialog.edit(), Qt::Key_Space);
    EXPECT_TRUE(dialog.find()->isEnabled()) << "a blank is a character";
    QTest::keyClick(dialog.edit(), Qt::Key_Backspace);
    EXPECT_FALSE(dialog.find()->isEnabled());

    // Enter does nothing while Find is off.
    QTest::keyClick(dialog.edit(), Qt::Key_Return);
    // Still visible means the Enter press neither accepted nor closed the dialog.
    EXPECT_TRUE(dialog.form.isVisible());
}

TEST(SearchDialog, EnterAndFindConfirmTheMaskAsTyped) {
    // Each way of confirming gets its own fresh dialog, so no remembered mask carries over between
    // them.
    const std::function<void(MaskDialog&)> confirms[] = {
        [](MaskDialog& d) { QTest::keyClick(d.edit(), Qt::Key_Return); },
        [](MaskDialog& d) { QTest::mouseClick(d.find(), Qt::LeftButton); },
    };
    for (const auto& confirm : confirms) {
        MaskDialog dialog;
        dialog.form.open();
        QSignalSpy accepted(&dialog.form, &QDialog::accepted);
        // Leading and trailing blanks must survive into SearchMask unchanged.
        QTest::keyClicks(dialog.edit(), " *.txt ");
        confirm(dialog);
        EXPECT_FALSE(dialog.form.isVisible());
        EXPECT_EQ(accepted.count(), 1);
        EXPECT_EQ(dialog.form.SearchMask(), " *.txt ");
    }
}

TEST(SearchDialog, EscCancelAndTheCloseBoxCancelAndKeepThePreviousMask) {
    const std::function<void(MaskDialog&)> cancels[] = {
        [](MaskDialog& d) { QTest::keyClick(d.edit(), Qt::Key_Escape); },
        [](MaskDialog& d) { QTest::mouseClick(d.cancel(), Qt::LeftButton); },
        [](MaskDialog& d) { d.form.windowHandle()->close(); },
    };
    for (const auto& cancel : cancels) {
        MaskDialog dialog;
        dialog.form.open();
        // Confirming "old" first gives a previous mask for the cancel to keep.
        QTest::keyClicks(dialog.edit(), "old");
        QTest::keyClick(dialog.edit(), Qt::Key_Return);
        ASSERT_EQ(dialog.form.SearchMask(), "old");

        dialog.form.open();
        QSignalSpy rejected(&dialog.form, &QDialog::rejected);
        QTest::keyClicks(dialog.edit(), "new");
        cancel(dialog);
        EXPECT_FALSE(dialog.form.isVisible());
        EXPECT_EQ(rejected.count(), 1);
        EXPECT_EQ(dialog.form.SearchMask(), "old");
    }
}

} // namespace
} // namespace dk

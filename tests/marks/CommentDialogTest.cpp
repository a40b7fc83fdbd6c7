/*
 * Tests the comment dialog through CommentFixture, which builds a dialog from a language's texts
 * and finds its widgets by object name. Each test sets the kind, target, text, codec or line join
 * before open(), then drives the dialog with QTest. It checks the title, the buttons, the note
 * label, message boxes caught by test::MessageCatcher, and the accepted or rejected signals
 * counted by QSignalSpy. The tests cover titles in both languages, refusal of an empty comment,
 * line breaks joined as CRLF, the ways to cancel, the byte limit in the list's code page,
 * characters that code page cannot hold, and cutting a long title.
 */
#include "marks/CommentDialog.h"
#include "TestSupport.h"
#include "UiTestHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>

namespace dk {
namespace {

struct CommentFixture {
    // Members are built in declaration order, and texts is declared before form, so the texts
    // exist before the dialog is built from them.
    explicit CommentFixture(const char* language = "rus") : texts(test::BuiltTexts(language)) {}
    LocaleTexts texts;
    CommentDialog form{texts};
    // findChild returns null when no child has the name, and the tests use the result without
    // checking.
    QPlainTextEdit* edit() { return form.findChild<QPlainTextEdit*>("commentEdit"); }
    QPushButton* ok() { return form.findChild<QPushButton*>("applyButton"); }
    QPushButton* cancel() { return form.findChild<QPushButton*>("cancelButton"); }
    QLabel* note() { return form.findChild<QLabel*>("noteLabel"); }
};

TEST(CommentDialog, TitleNamesTheEntryInEitherLanguage) {
    struct Case {
        const char* language;
        char kind;
        const char* target;
        const char16_t* title;
        const char16_t* ok;
        const char16_t* cancel;
    };
    // A kind other than 'F' or 'D' gives only the base title, with no target.
    const Case cases[] = {
        {"rus", 'F', "report.txt", u"Ввод комментарияКомментарий для файла report.txt", u"Принять",
         u"Отмена"},
        {"eng", 'F', "report.txt", u"Enter comment Comment for File report.txt", u"Apply",
         u"Cancel"},
        {"rus", 'D', "Docs\\Old", u"Ввод комментарияКомментарий для папки Docs\\Old", u"Принять",
         u"Отмена"},
        {"eng", 'D', "Docs", u"Enter comment Commeny for folfer Docs", u"Apply", u"Cancel"},
        {"rus", 'X', "odd", u"Ввод комментария", u"Принять", u"Отмена"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.kind);
        CommentFixture dialog(c.language);
        dialog.form.SetCommentKind(c.kind);
        dialog.form.SetCommentTarget(QString::fromUtf8(c.target));
        dialog.form.open();
        EXPECT_EQ(dialog.form.windowTitle(), QString::fromUtf16(c.title));
        EXPECT_EQ(dialog.ok()->text(), QString::fromUtf16(c.ok));
        EXPECT_EQ(dialog.cancel()->text(), QString::fromUtf16(c.cancel));
    }
}

TEST(CommentDialog, EmptyTextIsRefusedWithAMessageAndCancels) {
    CommentFixture dialog;
    // The present text shows in the edit after open(). Clearing it and pressing Apply is what must
    // be refused.
    dialog.form.SetCommentText("old");
    dialog.form.SetCommentKind('F');
    dialog.form.open();
    EXPECT_EQ(dialog.edit()->toPlainText(), "old");
    dialog.edit()->clear();

    QSignalSpy rejected(&dialog.form, &QDialog::rejected);
    // The catcher is created before the click so it sees the message box shown during it.
    test::MessageCatcher catcher;
    QTest::mouseClick(dialog.ok(), Qt::LeftButton);
    EXPECT_TRUE(catcher.seen);
    EXPECT_EQ(catcher.text, QStringLiteral(u"Комментарий не введён!"));
    EXPECT_EQ(catcher.title, "Dorvik.light");
    EXPECT_EQ(catcher.buttons, QMessageBox::Ok);
    // After the message the dialog closes as rejected; it does not stay open.
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(dialog.form.isVisible());
}

TEST(CommentDialog, AcceptedTextGoesThroughTheLineJoinWithCrLfBreaks) {
    CommentFixture dialog;
    std::string joined;
    // The join receives the edit's text with CRLF line breaks, and whatever it returns becomes
    // CommentText.
    dialog.form.SetLineJoin([&](std::string_view text) {
        joined = text;
        return std::string("one line");
    });
    dialog.form.open();
    QSignalSpy accepted(&dialog.form, &QDialog::accepted);
    QTest::keyClicks(dialog.edit(), "ab");
    // Return in the edit inserts a line break instead of pressing the default button, so the
    // dialog stays open.
    QTest::keyClick(dialog.edit(), Qt::Key_Return); // a new line, not the default button
    EXPECT_TRUE(dialog.form.isVisible());
    QTest::keyClicks(dialog.edit(), "c");
    QTest::mouseClick(dialog.ok(), Qt::LeftButton);

    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(joined, "ab\r\nc");
    EXPECT_EQ(dialog.form.CommentText(), "one line");
}

TEST(CommentDialog, EscapeAndTheCloseBoxCancel) {
    CommentFixture dialog;
    QSignalSpy rejected(&dialog.form, &QDialog::rejected);
    dialog.form.open();
    QTest::keyClicks(dialog.edit(), "draft");
    QTest::keyClick(dialog.edit(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.form.isVisible());
    EXPECT_EQ(rejected.count(), 1);

    dialog.form.open();
    // Closing the window handle acts as the close box and counts as a second rejection.
    dialog.form.windowHandle()->close();
    EXPECT_FALSE(dialog.form.isVisible());
    EXPECT_EQ(rejected.count(), 2);
}

// The limit is the Comment field's 255 bytes in the list's code page: fewer
// letters where a letter takes several bytes. Reaching it shows a line that
// says so, gone again once there is room.
TEST(CommentDialog, TypingStopsAtTheByteLimitAndSaysSo) {
    // In kept, Windows-1251 takes one byte per "ж", so 255 letters fit. UTF-8 takes two bytes for
    // "ж", giving 127 letters (254 bytes), and three for "漢", giving 85 letters (255 bytes).
    const auto utf8 = TextCodec::Create("UTF-8");
    const struct {
        const char* language;
        const TextCodec* codec; // null: the default, Windows-1251
        const char16_t* letter;
        int kept;
        const char16_t* note;
    } cases[] = {
        {"rus", nullptr, u"ж", 255,
         u"Достигнут предел: комментарий не длиннее 255 байт в кодировке WINDOWS-1251"},
        {"eng", utf8.get(), u"ж", 127,
         u"Limit reached: a comment holds at most 255 bytes in the encoding UTF-8"},
        {"eng", utf8.get(), u"漢", 85,
         u"Limit reached: a comment holds at most 255 bytes in the encoding UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.letter).toStdString() + " " + c.language);
        CommentFixture dialog(c.language);
        dialog.form.SetCodec(c.codec);
        dialog.form.open();
        EXPECT_EQ(dialog.note()->text(), "");
        // Inserting 300 letters at once acts as a paste, and the edit keeps only as many as fit.
        dialog.edit()->insertPlainText(QString::fromUtf16(c.letter).repeated(300)); // pasted
        EXPECT_EQ(dialog.edit()->toPlainText(), QString::fromUtf16(c.letter).repeated(c.kept));
        EXPECT_TRUE(dialog.note()->isVisible());
        EXPECT_EQ(dialog.note()->text(), QString::fromUtf16(c.note));
        // Backspace frees room, so the note clears. Typing six letters reaches the limit again and
        // brings the note back.
        QTest::keyClick(dialog.edit(), Qt::Key_Backspace);
        EXPECT_EQ(dialog.note()->text(), "");
        QTest::keyClicks(dialog.edit(), "xyzxyz"); // typed
        EXPECT_EQ(dialog.note()->text(), QString::fromUtf16(c.note));
    }
}

TEST(CommentDialog, ALongerPresentCommentIsShownWholeAndOnlyTypingIsRefused) {
    CommentFixture dialog;
    // Three hundred one-byte letters exceed the 255-byte limit, yet the present comment is shown
    // whole. Only the typed "more" is refused, with the note shown.
    const QString present(300, u'p');
    dialog.form.SetCommentText(present);
    dialog.form.open();
    EXPECT_EQ(dialog.edit()->toPlainText(), present);
    QTest::keyClicks(dialog.edit(), "more");
    EXPECT_EQ(dialog.edit()->toPlainText(), present);
    EXPECT_NE(dialog.note()->text(), "");
}

// The comment is not accepted while the list's code page cannot hold some of
// its characters: the note names them as they are typed, Apply names them in
// a message and keeps the text, the first of them selected for editing.
TEST(CommentDialog, CharactersTheCodePageCannotHoldAreNamedAndTheTextIsKept) {
    const auto utf8 = TextCodec::Create("UTF-8");
    // "漢", "字" and "✓" are the characters the cases name as missing from Windows-1251; "€" and "№"
    // are not named.
    const QString typed = QStringLiteral(u"Test 漢字 ✓ € №");
    const struct {
        const char* language;
        const TextCodec* codec;
        const char16_t* note; // null: the text is accepted as typed
        const char16_t* refusal;
    } cases[] = {
        {"rus", nullptr, u"Этих символов нет в кодировке списка WINDOWS-1251: 漢 字 ✓",
         u"Комментарий не принят: замените или удалите эти символы."},
        {"eng", nullptr, u"The list's encoding WINDOWS-1251 cannot hold these characters: 漢 字 ✓",
         u"The comment is not accepted: replace or remove these characters."},
        {"eng", utf8.get(), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        CommentFixture dialog(c.language);
        dialog.form.SetCodec(c.codec);
        dialog.form.open();
        QSignalSpy accepted(&dialog.form, &QDialog::accepted);
        dialog.edit()->insertPlainText(typed);
        test::MessageCatcher catcher;
        QTest::mouseClick(dialog.ok(), Qt::LeftButton);
        // A null note is the UTF-8 case: every character fits, so Apply accepts without a message.
        if (!c.note) {
            EXPECT_FALSE(catcher.seen);
            EXPECT_EQ(dialog.note()->text(), "");
            EXPECT_EQ(accepted.count(), 1);
            EXPECT_EQ(dialog.form.CommentText(), typed);
            continue;
        }
        const QString note = QString::fromUtf16(c.note);
        EXPECT_EQ(dialog.note()->text(), note);
        EXPECT_TRUE(catcher.seen);
        EXPECT_EQ(catcher.text, note + u'\n' + QString::fromUtf16(c.refusal));
        EXPECT_EQ(accepted.count(), 0);
        EXPECT_TRUE(dialog.form.isVisible());
        EXPECT_EQ(dialog.edit()->toPlainText(), typed);
        // The first character that does not fit is selected so it can be replaced at once.
        EXPECT_EQ(dialog.edit()->textCursor().selectedText(), QStringLiteral(u"漢"));

        // Once only characters that fit remain, the note clears and Apply accepts.
        dialog.edit()->setPlainText(QStringLiteral(u"Test € №"));
        EXPECT_EQ(dialog.note()->text(), "");
        QTest::mouseClick(dialog.ok(), Qt::LeftButton);
        EXPECT_EQ(accepted.count(), 1);
        EXPECT_EQ(dialog.form.CommentText(), QStringLiteral(u"Test € №"));
    }
}

// The title is what tells the user which entry the comment is for.
TEST(CommentDialog, TheTitleShowsTheWholeNameOrItsStartAndEnd) {
    CommentFixture dialog("eng");
    dialog.form.SetCommentKind('F');
    // This name is short enough for the whole title to show, and the dialog must be wide enough
    // for it.
    const QString name = QStringLiteral("annual-report-northern-branch-2026.docx");
    dialog.form.SetCommentTarget(name);
    dialog.form.open();
    const QString title = dialog.form.windowTitle();
    EXPECT_TRUE(title.endsWith(" " + name)) << title.toStdString();
    EXPECT_GE(dialog.form.width(), dialog.form.fontMetrics().horizontalAdvance(title));
    // Rejecting closes the dialog before it reopens with a new target.
    dialog.form.reject();

    // With over a thousand characters, the title keeps its start and the name's end around an
    // ellipsis, and the dialog stays within the screen's available width.
    const QString endless = QString("x").repeated(1000) + "-end.txt";
    dialog.form.SetCommentTarget(QStringLiteral("start-") + endless);
    dialog.form.open();
    const QString cut = dialog.form.windowTitle();
    EXPECT_TRUE(cut.startsWith(u"Enter comment Comment for File start-")) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith(u"-end.txt")) << cut.toStdString();
    EXPECT_TRUE(cut.contains(u'…')) << cut.toStdString();
    EXPECT_LE(dialog.form.width(), dialog.form.screen()->availableGeometry().width());
    EXPECT_GE(dialog.form.width(), dialog.form.fontMetrics().horizontalAdvance(cut));
}

} // namespace
} // namespace dk

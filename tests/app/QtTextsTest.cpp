// What Qt itself puts on the program's windows: the words of its standard
// buttons and file dialog, which follow the interface language, and the
// font, which every window shares with the main window.
#include "WindowFixture.h"
#include "app/AboutDialog.h"
#include "app/InterfaceLanguage.h"
#include "texts/UserPrompts.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace dk {
namespace {

using QtTexts = test::WindowTest;

// For each language, the interface language is switched, a question box is answered with Cancel,
// and Qt's open dialog is read and then rejected; WhenModal hooks receive each dialog as it shows.
TEST_F(QtTexts, StandardButtonsAndTheOpenDialogSpeakTheInterfaceLanguage) {
    struct Case {
        const char* language;
        QStringList questionButtons; // Yes, No, Cancel
        QStringList dialogTexts;     // look in, file name, file type, Cancel
        const char* sixBytes;
        const char* kilobyteAndAHalf;
        const char* folderKind;
        // rus expects day.month.year with a 24-hour time, and eng expects month/day/two-digit year
        // with AM or PM.
        const char* modified; // a pattern
    };
    const Case cases[] = {
        {"rus",
         {"&Да", "&Нет", "Отмена"},
         {"Перейти к:", "&Имя файла:", "Типы файлов:", "Отмена"},
         "6 Б",
         "1,5 кБ",
         "Папка",
         R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d$)"},
        {"eng",
         {"&Yes", "&No", "Cancel"},
         {"Look in:", "File &name:", "Files of type:", "Cancel"},
         "6 B",
         "1.5 kB",
         "folder",
         R"(^\d{1,2}/\d{1,2}/\d\d \d{1,2}:\d\d [AP]M$)"},
    };
    // 1536 bytes is 1.5 × 1024, shown as one and a half kilobytes, and six bytes stays in bytes;
    // with the folder, the directory holds the three entries the dialog waits for.
    test::WriteBytes(dir / "six.dk", std::vector<std::uint8_t>(6, 0x20));
    test::WriteBytes(dir / "half.dk", std::vector<std::uint8_t>(1536, 0x20));
    std::filesystem::create_directory(dir / "folder");
    for (const Case& c : cases) {
        ASSERT_TRUE(UseInterfaceLanguage(c.language)) << c.language;
        // The prompts are built after the language switch, once per case.
        QtUserPrompts prompts;

        QStringList buttons;
        test::WhenModal([&buttons](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            // The hook can see other modal windows, so anything but a message box is skipped.
            if (!box)
                return;
            for (const auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                buttons << box->button(which)->text();
            // Clicking Cancel makes Question return Cancel, which is checked below.
            box->button(QMessageBox::Cancel)->click();
        });
        EXPECT_EQ(prompts.Question(nullptr, "?", ApplicationTitle,
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
                  QMessageBox::Cancel);
        EXPECT_EQ(buttons, c.questionButtons) << c.language;

        // Qt's own dialog, not the desktop's: only it follows the language.
        // Its columns too: Qt's file model words them by the system's locale.
        QStringList texts;
        std::map<QString, QStringList> rows; // name: size, kind, modified
        test::WhenModal([&texts, &rows](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            if (!files)
                return;
            for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                texts << files->findChild<QLabel*>(label)->text();
            texts
                << files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
            auto* details = files->findChild<QTreeView*>("treeView");
            const QAbstractItemModel* model = details->model();
            // The file model fills its rows asynchronously, so the hook waits until all three
            // entries appear.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return model->rowCount(details->rootIndex()) == 3; }));
            for (int row = 0; row < model->rowCount(details->rootIndex()); ++row) {
                auto cell = [&](int column) {
                    return model->index(row, column, details->rootIndex()).data().toString();
                };
                // Columns 1 to 3 are size, kind and date modified, stored under the entry's name.
                rows[cell(0)] = {cell(1), cell(2), cell(3)};
            }
            files->reject();
        });
        EXPECT_TRUE(prompts
                        .OpenFileName(nullptr, "Open", "Lists (*.dk)|*.dk",
                                      QString::fromStdString(dir.Path()))
                        .isEmpty());
        EXPECT_EQ(texts, c.dialogTexts) << c.language;
        ASSERT_EQ(rows.size(), 3u) << c.language;
        // mid keeps a missing row a mismatch rather than an out-of-range access, since rows[]
        // makes an empty list.
        EXPECT_EQ(rows["six.dk"].mid(0, 1), QStringList{c.sixBytes}) << c.language;
        EXPECT_EQ(rows["half.dk"].mid(0, 1), QStringList{c.kilobyteAndAHalf}) << c.language;
        EXPECT_EQ(rows["folder"].mid(1, 1), QStringList{c.folderKind}) << c.language;
        EXPECT_TRUE(QRegularExpression(c.modified).match(rows["six.dk"].value(2)).hasMatch())
            << c.language << rows["six.dk"].value(2).toStdString();
    }
}

TEST_F(QtTexts, AShortMessageLeavesItsCaptionRoomInTheTitleBar) {
    QtUserPrompts prompts;
    int width = 0, captionWidth = 0;
    // adjustSize lays out the box before it is measured; the hook then clicks Ok when there is one
    // and No otherwise, because the question offers only No.
    auto measure = [&](QWidget* dialog) {
        dialog->adjustSize();
        width = dialog->width();
        captionWidth = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
        qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Ok)
            ? qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Ok)->click()
            : qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::No)->click();
    };
    test::WhenModal(measure);
    prompts.Message(nullptr, "Ok", QMessageBox::Information, {});
    // The box must be more than 100 pixels wider than its caption text, leaving room for the
    // caption in the title bar.
    EXPECT_GT(width, captionWidth + 100) << "a plain message";
    test::WhenModal(measure);
    prompts.Question(nullptr, "?", "Сохранить изменения в списке", QMessageBox::No);
    EXPECT_GT(width, captionWidth + 100) << "a question";
}

TEST_F(QtTexts, EveryWindowHasTheMainWindowsFont) {
    Start();
    const QFont font = form->font();
    EXPECT_EQ(font.pointSize(), 8);
    QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes, form.get());
    QFileDialog files(form.get());
    LocaleTexts texts;
    BuildInterfaceTexts(texts);
    // This dialog has no parent, so it cannot inherit the main window's font, yet it must still
    // match.
    AboutDialog about(texts); // one without a parent to take the font from
    for (QWidget* window :
         {static_cast<QWidget*>(&box), static_cast<QWidget*>(&files),
          static_cast<QWidget*>(Find<AboutDialog>("AboutDialog")), static_cast<QWidget*>(&about)})
        EXPECT_EQ(window->font(), font) << window->metaObject()->className();
}

} // namespace
} // namespace dk

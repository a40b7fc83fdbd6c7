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
#include <gtest/gtest.h>

namespace dk {
namespace {

using QtTexts = test::WindowTest;

TEST_F(QtTexts, StandardButtonsAndTheOpenDialogSpeakTheInterfaceLanguage) {
    struct Case {
        const char* language;
        QStringList questionButtons; // Yes, No, Cancel
        QStringList dialogTexts;     // look in, file name, file type, Cancel
    };
    const Case cases[] = {
        {"rus", {"&Да", "&Нет", "Отмена"}, {"Перейти к:", "&Имя файла:", "Типы файлов:", "Отмена"}},
        {"eng", {"&Yes", "&No", "Cancel"}, {"Look in:", "File &name:", "Files of type:", "Cancel"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(UseInterfaceLanguage(c.language)) << c.language;
        QtUserPrompts prompts;

        QStringList buttons;
        test::WhenModal([&buttons](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (!box)
                return;
            for (const auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                buttons << box->button(which)->text();
            box->button(QMessageBox::Cancel)->click();
        });
        EXPECT_EQ(prompts.Question(nullptr, "?", ApplicationTitle,
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
                  QMessageBox::Cancel);
        EXPECT_EQ(buttons, c.questionButtons) << c.language;

        // Qt's own dialog, not the desktop's: only it follows the language.
        QStringList texts;
        test::WhenModal([&texts](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            if (!files)
                return;
            for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                texts << files->findChild<QLabel*>(label)->text();
            texts
                << files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
            files->reject();
        });
        EXPECT_TRUE(prompts
                        .OpenFileName(nullptr, "Open", "Lists (*.dk)|*.dk",
                                      QString::fromStdString(dir.Path()))
                        .isEmpty());
        EXPECT_EQ(texts, c.dialogTexts) << c.language;
    }
}

TEST_F(QtTexts, EveryWindowHasTheMainWindowsFont) {
    Start();
    const QFont font = form->font();
    EXPECT_EQ(font.pointSize(), 8);
    QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes, form.get());
    QFileDialog files(form.get());
    LocaleTexts texts;
    BuildInterfaceTexts(texts);
    AboutDialog about(texts); // one without a parent to take the font from
    for (QWidget* window :
         {static_cast<QWidget*>(&box), static_cast<QWidget*>(&files),
          static_cast<QWidget*>(Find<AboutDialog>("AboutDialog")), static_cast<QWidget*>(&about)})
        EXPECT_EQ(window->font(), font) << window->metaObject()->className();
}

} // namespace
} // namespace dk

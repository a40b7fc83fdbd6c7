/*
 * Tests of the About dialog: its layout in Russian and English, which must come out the same at
 * every showing and sit over the main window, and its link, which hands its address to a
 * replaceable URL opener and shows a plain message when that fails. Capture turns the geometry of
 * the named children into one value, so two showings compare with a single equality.
 */
#include "app/AboutDialog.h"
#include "TestSupport.h"
#include "UiTestHelpers.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace dk {
namespace {

struct Layout {
    QSize window;
    QRect version, link, button, bevel;
    bool operator==(const Layout&) const = default;
};

// Each findChild result is dereferenced unchecked, so a renamed child crashes the test instead of
// failing it.
Layout Capture(const AboutDialog& form) {
    return {form.size(), form.findChild<QLabel*>("versionLabel")->geometry(),
            form.findChild<QLabel*>("linkLabel")->geometry(),
            form.findChild<QPushButton*>("closeButton")->geometry(),
            form.findChild<QFrame*>("separator")->geometry()};
}

TEST(AboutDialog, LaysItselfOutFromTheWiderLineTheSameAtEveryShowing) {
    for (const char* language : {"rus", "eng"}) {
        SCOPED_TRACE(language);
        LocaleTexts texts;
        BuildInterfaceTexts(texts, language);
        QWidget mainWindow;
        mainWindow.setGeometry(20, 20, 600, 400);
        mainWindow.show();
        AboutDialog form(texts, &mainWindow);
        form.ApplyTexts();

        form.show();
        const Layout first = Capture(form);
        // Placed over the main window at its new width, not at the designed one.
        EXPECT_LE((form.geometry().center() - mainWindow.geometry().center()).manhattanLength(), 1);
        form.hide();
        form.show();
        EXPECT_EQ(Capture(form), first);

        const int line1 = form.findChild<QLabel*>("line1Label")->width();
        const int line2 = form.findChild<QLabel*>("line2Label")->width();
        ASSERT_GT(line2, 0);
        // The formula below takes the wider line, so the Russian run checks that line2 is the
        // wider one there.
        if (std::string(language) == "rus") {
            ASSERT_GT(line2, line1); // so the window is line2Label + 64 + 80 wide
        }
        // A 300-pixel line gives a 444-pixel window and a close button at x = (444 - 5) / 2 - 50 =
        // 169.
        const int width = std::max(line1, line2) + 64 + 80;
        EXPECT_EQ(first.window, QSize(width, 184));

        const auto* version = form.findChild<QLabel*>("versionLabel");
        EXPECT_EQ(version->text(), "Dorvik.light 1.0");
        EXPECT_EQ(first.version.topLeft(),
                  QPoint((width - 10) / 2 - first.version.width() / 2, 16));
        EXPECT_EQ(first.link.topLeft(), QPoint((width - 10) / 2 - first.link.width() / 2, 98));
        EXPECT_EQ(first.button, QRect((width - 5) / 2 - 50, 143, 100, 31));
        EXPECT_EQ(first.bevel, QRect(4, 125, width - 25, 6));
        EXPECT_EQ(form.windowTitle().toStdString(), texts.About(about::Title));
    }
}

TEST(AboutDialog, LinkOpensItsHintAndReportsAFailureWithTheAddress) {
    LocaleTexts texts;
    BuildInterfaceTexts(texts);
    AboutDialog form(texts);
    form.ApplyTexts();
    auto* link = form.findChild<QLabel*>("linkLabel");
    const QString address = link->toolTip();
    ASSERT_EQ(address.toStdString(), texts.About(about::Address));

    // The opener answers true and then false. Only the failed opening may bring a message, and the
    // dialog stays open in both cases.
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        QUrl asked;
        form.SetUrlOpener([&](const QUrl& url) {
            asked = url;
            return opens;
        });
        form.show();
        test::MessageCatcher catcher;
        QTest::mouseClick(link, Qt::LeftButton);
        // Lets the click's handling and any message box run before the checks.
        QCoreApplication::processEvents();

        EXPECT_EQ(asked, QUrl(address));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(catcher.seen, !opens);
        if (!opens) {
            EXPECT_EQ(catcher.text, QStringLiteral(u"Не удалось открыть страницу - ") + address);
            EXPECT_EQ(catcher.title, "Dorvik.light");
            EXPECT_EQ(catcher.buttons, QMessageBox::Ok);
        }
    }
}

} // namespace
} // namespace dk

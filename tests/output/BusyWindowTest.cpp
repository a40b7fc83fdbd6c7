/*
 * Opens a busy window for each language and sender, then checks the shown text, the size and the
 * deletion on close. The three senders each give their own text, and no sender leaves the panel
 * empty.
 */
#include "output/BusyWindow.h"
#include "TestSupport.h"
#include "UiTestHelpers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dk {
namespace {

TEST(BusyWindow, PanelShowsTheTextOfTheSender) {
    const struct {
        const char* language;
        std::optional<std::int32_t> sender;
        const char16_t* text;
    } cases[] = {
        {"rus", caption::BusyLoading, u"Загрузка данных..."},
        {"rus", caption::BusySaving, u"Сохранение данных..."},
        {"rus", caption::BusySearching, u"Поиск данных..."},
        {"rus", std::nullopt, u""},
        {"eng", caption::BusyLoading, u"Loading Data..."},
        {"eng", caption::BusySaving, u"Save Data..."},
        {"eng", caption::BusySearching, u"Data search..."},
        {"eng", std::nullopt, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.sender.value_or(-1)));
        LocaleTexts texts;
        BuildInterfaceTexts(texts, c.language);
        // QPointer turns null once the widget is destroyed, which lets the test see that the
        // window was deleted.
        QPointer<BusyWindow> form = new BusyWindow(texts);
        form->ShowBusy(c.sender);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->size(), QSize(214, 64));
        EXPECT_EQ(form->findChild<QLabel*>("textPanel")->text(), QString::fromUtf16(c.text));

        form->close();
        // Deletion after close is posted as a deferred delete, so it only happens once these
        // events are processed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
    }
}

} // namespace
} // namespace dk

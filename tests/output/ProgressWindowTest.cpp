/*
 * Checks ProgressWindow as a progress run uses it. ShowProgress turns the counter window into a
 * titled window with a bar, and ShowPosition moves the bar. FinishProgress, or a close by the
 * user, brings back the first look and leads the window to delete itself. The local ProgressRun
 * makes a fresh window for each test in the chosen interface language and watches it through a
 * QPointer. Tests can therefore see the deletion, which happens only when deferred deletes are
 * delivered.
 */
#include "output/ProgressWindow.h"
#include "TestSupport.h"
#include "UiTestHelpers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>

namespace dk {
namespace {

void DeleteClosedWindows() {
    // Delivers pending deleteLater requests; without this, a closed window would stay alive and
    // its QPointer would stay non-null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A progress window as a run holds it: made fresh, deleting itself on close.
struct ProgressRun {
    explicit ProgressRun(const char* language = "rus") : texts(test::BuiltTexts(language)) {}
    // The QPointer is null once the window has deleted itself, so this deletes only a window that
    // is still alive.
    ~ProgressRun() { delete form.data(); }
    LocaleTexts texts;
    QPointer<ProgressWindow> form = new ProgressWindow(texts);
    // Finds a child widget by object name, or null if the form has none of that name and type.
    template <class T> T* child(const char* name) { return form->findChild<T*>(name); }

    // The window as it was made: counters up, bar and buttons hidden.
    void ExpectFirstLook() {
        EXPECT_EQ(form->windowTitle(), QStringLiteral(u"Прогресс считывания структуры каталога"));
        EXPECT_EQ(child<QLabel>("foldersLabel")->text(), QStringLiteral(u"Папок:"));
        EXPECT_EQ(child<QLabel>("filesLabel")->text(), QStringLiteral(u"Файлов:"));
        for (const char* label :
             {"foldersLabel", "folderCountLabel", "filesLabel", "fileCountLabel"})
            EXPECT_TRUE(child<QLabel>(label)->isVisibleTo(form)) << label;
        EXPECT_FALSE(child<QProgressBar>("progressBar")->isVisibleTo(form));
        EXPECT_FALSE(child<QPushButton>("okButton")->isVisibleTo(form));
        EXPECT_FALSE(child<QPushButton>("cancelButton")->isVisibleTo(form));
    }
};

TEST(ProgressWindow, RunShowsOnlyTheBarAndFinishRestoresTheFirstLook) {
    ProgressRun run("eng");
    run.ExpectFirstLook();
    EXPECT_EQ(run.child<QLabel>("folderCountLabel")->text(), "0");
    EXPECT_EQ(run.child<QPushButton>("cancelButton")->text(), "Cancel");

    QSignalSpy cancelled(run.form.data(), &ProgressWindow::UserCancelled);
    run.form->ShowProgress("Saving DK-file");
    EXPECT_TRUE(run.form->isVisible());
    EXPECT_EQ(run.form->windowTitle(), "Saving DK-file");
    // ShowProgress sets the window to 410 by 123 pixels.
    EXPECT_EQ(run.form->size(), QSize(410, 123));
    for (const char* label : {"foldersLabel", "folderCountLabel", "filesLabel", "fileCountLabel"})
        EXPECT_FALSE(run.child<QLabel>(label)->isVisible()) << label;
    EXPECT_EQ(run.child<QLabel>("foldersLabel")->text(), "Folders:");
    EXPECT_EQ(run.child<QLabel>("filesLabel")->text(), "Files:");
    EXPECT_TRUE(run.child<QProgressBar>("progressBar")->isVisible());
    // The cancel button stays hidden here; the cancel tested below comes from closing the window.
    EXPECT_FALSE(run.child<QPushButton>("cancelButton")->isVisible());

    // Finishing hides the window without emitting UserCancelled or setting CancelRequested.
    run.form->FinishProgress();
    EXPECT_FALSE(run.form->isVisible());
    run.ExpectFirstLook();
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_FALSE(run.form->CancelRequested());
    DeleteClosedWindows();
    // FinishProgress queued the window's own deletion, which the deferred deletes carry out.
    EXPECT_TRUE(run.form.isNull());
}

TEST(ProgressWindow, BarShowsThePositionAndAnythingAboveAHundredAsFull) {
    ProgressRun run;
    run.form->ShowProgress("run");
    auto* bar = run.child<QProgressBar>("progressBar");
    EXPECT_EQ(bar->value(), 0);
    const struct {
        int position, shown;
    } cases[] = {{1, 1}, {37, 37}, {100, 100}, {125, 100}, {99, 99}, {-3, 0}};
    for (const auto& c : cases) {
        run.form->ShowPosition(c.position);
        EXPECT_EQ(run.form->Position(), c.position);
        EXPECT_EQ(bar->value(), c.shown) << c.position;
    }
}

TEST(ProgressWindow, ClosingByTheUserRequestsACancelOnce) {
    ProgressRun run;
    QSignalSpy cancelled(run.form.data(), &ProgressWindow::UserCancelled);
    run.form->ShowProgress("run");
    run.form->ShowPosition(40);

    // Closing through the native window handle acts as the user's close, unlike FinishProgress.
    run.form->windowHandle()->close();
    EXPECT_EQ(cancelled.count(), 1);
    // The window outlives the close until deferred deletes run, so CancelRequested can still be
    // read.
    ASSERT_FALSE(run.form.isNull());
    EXPECT_TRUE(run.form->CancelRequested());
    EXPECT_FALSE(run.form->isVisible());
    run.ExpectFirstLook();
    DeleteClosedWindows();
    EXPECT_TRUE(run.form.isNull());
}

} // namespace
} // namespace dk

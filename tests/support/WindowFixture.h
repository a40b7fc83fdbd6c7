#pragma once

// A main window on the offscreen platform, with the user's answers to its
// message boxes and file dialogs given by the test, and the gestures tests
// make on it.
#include "FakePrompts.h"
#include "TestSupport.h"
#include "app/InterfaceLanguage.h"
#include "app/MainWindow.h"
#include "browse/FolderTreeModel.h"
#include "browse/ListViewModel.h"
#include "output/ProgressWindow.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace dk::test {

class WindowTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv tmp{"TMP", dir.Path().c_str()};
    test::FakePrompts prompts;
    std::unique_ptr<MainWindow> form;
    // Qt's own checks of both models, from before the first open to the end.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> modelTesters;

    // Each test starts as a first run: nothing remembered.
    void SetUp() override { QSettings().clear(); }

    std::string MakeList(const std::string& name, const std::string& description = SampleTree) {
        const std::string path = dir / name;
        std::string error;
        EXPECT_TRUE(test::Describe(description).WriteListFile(path, &error)) << error;
        return path;
    }
    void Start(std::vector<std::string> args = {}, const char* language = "rus") {
        StartWith(ParseStartupOptions(args), language);
    }
    void StartWith(StartupOptions options, const char* language = "rus") {
        UseInterfaceLanguage(language);
        options.Language = language;
        modelTesters.clear();
        form = std::make_unique<MainWindow>(options, &prompts);
        for (QAbstractItemModel* model : {Tree()->model(), List()->model()})
            modelTesters.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents(); // the open queued behind the first show
    }
    void TearDown() override {
        modelTesters.clear();
        form.reset();
        UseInterfaceLanguage("rus");
    }

    // The window's parts, found by their object names as a user's tools would.
    template <typename Part = QWidget> Part* Find(const char* name) {
        Part* part = form->findChild<Part*>(name);
        EXPECT_TRUE(part) << name;
        return part;
    }
    QToolButton* Button(const char* name) { return Find<QToolButton>(name); }
    QAction* Action(const char* name) { return Find<QAction>(name); }
    QTreeView* Tree() { return Find<QTreeView>("folderTree"); }
    QTableView* List() { return Find<QTableView>("detailList"); }
    QMenu* ContextMenu() { return Find<QMenu>("contextMenu"); }
    FolderTreeModel& TreeModel() { return *qobject_cast<FolderTreeModel*>(Tree()->model()); }
    ListViewModel& ListModel() { return *qobject_cast<ListViewModel*>(List()->model()); }

    // Keys as the user types them at the window: the window manager has made
    // the main window active again once any dialog or progress window went,
    // which the offscreen platform does not do by itself.
    void Press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
        QApplication::setActiveWindow(form.get());
#else
        form->activateWindow();
        QApplication::processEvents();
#endif
        QTest::keyClick(widget, key, modifiers);
    }

    FolderTreeNode* Node(const std::string& path) {
        return TreeNode(form->Browsing().Tree, path);
    }
    void ClickTree(FolderTreeNode* node) {
        const QModelIndex index = TreeModel().IndexOf(node);
        Tree()->scrollTo(index);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                          Tree()->visualRect(index).center());
    }
    QPoint RowPoint(int row) {
        return List()->visualRect(ListModel().index(row, 0)).center();
    }
    void ClickRow(int row) {
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(row));
    }
    void DoubleClickRow(int row) {
        ClickRow(row);
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(row));
    }
    QStringList Rows() {
        QStringList rows;
        for (int r = 0; r < ListModel().rowCount(); ++r)
            rows << ListModel().index(r, 0).data().toString();
        return rows;
    }
    std::vector<int> SelectedRows() {
        std::vector<int> rows;
        for (const QModelIndex& index : List()->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    QString SelectedTreeCaption() {
        return Tree()->currentIndex().data().toString();
    }

    // Drags files (paths as the file system's bytes) onto the window and
    // drops them there; true when the window accepted the drag.
    bool Drop(const std::vector<std::string>& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& file : files)
            urls << QUrl::fromEncoded("file://" +
                                      QByteArray::fromStdString(file).toPercentEncoding("/"));
        data.setUrls(urls);
        // Qt hands a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form.get(), &enter);
        QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form.get(), &drop);
        return enter.isAccepted();
    }
};

// Runs `act` once, from inside the event processing of the first progress
// window the form shows, as a user's gesture would arrive there.
inline void WhileProgressShows(QWidget* form, std::function<void(ProgressWindow*)> act) {
    auto* timer = new QTimer(form);
    QObject::connect(timer, &QTimer::timeout, form, [form, timer, act] {
        for (ProgressWindow* progress : form->findChildren<ProgressWindow*>())
            if (progress->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(progress);
                return;
            }
    });
    timer->start(0);
}

// Runs `answer` on the modal dialog that the next step opens, once it is up.
inline void WhenModal(std::function<void(QWidget*)> answer) {
    QTimer::singleShot(0, [answer] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog)
            answer(dialog);
    });
}

} // namespace dk::test

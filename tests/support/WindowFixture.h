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

#include <QApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QTimer>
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

    std::string MakeList(const std::string& name, const std::string& description = SampleTree) {
        const std::string path = dir / name;
        std::string error;
        EXPECT_TRUE(test::Describe(description).WriteListFile(path, &error)) << error;
        return path;
    }
    void Start(std::vector<std::string> args = {}, const char* language = "rus") {
        StartWith(ParseStartupOptions(args), language);
    }
    void StartWith(const StartupOptions& options, const char* language = "rus") {
        UseInterfaceLanguage(language);
        form = std::make_unique<MainWindow>(options, &prompts);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents(); // the open queued behind the first show
    }
    void TearDown() override {
        form.reset();
        UseInterfaceLanguage("rus");
    }

    FolderTreeNode* Node(const std::string& path) { return TreeNode(form->State.Tree, path); }
    void ClickTree(FolderTreeNode* node) {
        const QModelIndex index = form->TreeModel().IndexOf(node);
        form->folderTree->scrollTo(index);
        QTest::mouseClick(form->folderTree->viewport(), Qt::LeftButton, {},
                          form->folderTree->visualRect(index).center());
    }
    QPoint RowPoint(int row) {
        return form->detailList->visualRect(form->ListModel().index(row, 0)).center();
    }
    void ClickRow(int row) {
        QTest::mouseClick(form->detailList->viewport(), Qt::LeftButton, {}, RowPoint(row));
    }
    void DoubleClickRow(int row) {
        ClickRow(row);
        QTest::mouseDClick(form->detailList->viewport(), Qt::LeftButton, {}, RowPoint(row));
    }
    QStringList Rows() {
        QStringList rows;
        for (int r = 0; r < form->ListModel().rowCount(); ++r)
            rows << form->ListModel().index(r, 0).data().toString();
        return rows;
    }
    std::vector<int> SelectedRows() {
        std::vector<int> rows;
        for (const QModelIndex& index : form->detailList->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    QString SelectedTreeCaption() { return form->folderTree->currentIndex().data().toString(); }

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

// Runs `answer` on the modal dialog that the next step opens, once it is up.
inline void WhenModal(std::function<void(QWidget*)> answer) {
    QTimer::singleShot(0, [answer] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog)
            answer(dialog);
    });
}

} // namespace dk::test

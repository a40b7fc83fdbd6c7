// Listing a folder of a million entries: the folders-first pass against
// std::stable_partition of the same entries, sorting its rows by each column
// against std::sort of the same pointers by Name, and the whole listing in the
// window (pass, model reset, first paint); then opening a list of 100,000
// folders in the window against reading it in the core alone.
#include "BenchUtil.h"

#include "Synthetic.h"
#include "app/MainWindow.h"
#include "browse/FileIcons.h"
#include "browse/FoldersFirst.h"
#include "browse/ListFolder.h"
#include "browse/ListViewModel.h"
#include "browse/ListingTexts.h"
#include "browse/RowSort.h"
#include "list/OpenList.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTableView>
#include <QUrl>
#include <algorithm>

namespace {

bool MakeList(const dk::mkdk::SyntheticShape& shape, const std::string& folder,
              const std::string& listPath) {
    const std::string dataPath = folder + "/data";
    const bool made = bench::MakeSyntheticList(shape, dataPath, listPath);
    std::remove(dataPath.c_str());
    return made;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::string folder = bench::ScratchFolder("listing");

    // One folder holding a million entries, a third of them folders, mixed.
    dk::mkdk::SyntheticShape wide;
    wide.records = 1'000'001;
    wide.fanout = 1'000'000;
    wide.depth = 1;
    wide.folderShare = 0.33;
    const std::string wideList = folder + "/wide.dk";
    if (!MakeList(wide, folder, wideList))
        return 1;
    dk::OpenList loaded;
    if (!loaded.Open(wideList).Done())
        return 1;
    dk::ListNode& root = *loaded.Root();
    const std::vector<dk::ListNode*> original(root.Children.begin(), root.Children.end());

    std::vector<dk::ListNode*> entries;
    const double pass = bench::BestSeconds(5, [&] {
        entries = original;
        dk::FoldersFirst(entries);
    });
    const double partition = bench::BestSeconds(5, [&] {
        entries = original;
        std::stable_partition(entries.begin(), entries.end(),
                              [](const dk::ListNode* n) { return n->Record->IsFolder(); });
    });
    std::printf("folders first, 1,000,000 entries: %.4f s, std::stable_partition %.4f s, "
                "ratio %.2f (goal < 2)\n",
                pass, partition, pass / partition);

    // Sorting the rows of that folder by each column against std::sort of the
    // same pointers by Name alone, the least a sort by name could cost.
    {
        std::copy(original.begin(), original.end(), root.Children.begin());
        dk::ShownList shown;
        dk::ListFolder(shown, root, root, "");
        const auto codec = dk::TextCodec::Create(dk::DefaultEncoding);
        const double byName = bench::BestSeconds(3, [&] {
            entries = original;
            std::sort(entries.begin(), entries.end(),
                      [](const dk::ListNode* a, const dk::ListNode* b) {
                          return a->Record->Name() < b->Record->Name();
                      });
        });
        const char* const columns[] = {"name",     "size",       "created",
                                       "modified", "attributes", "comment"};
        for (int column = 0; column < dk::ColumnCount; ++column) {
            const double rows = bench::BestSeconds(3, [&] {
                dk::SortRows(shown, {column, column % 2 == 1}, &codec->UpperTable());
            });
            std::printf("sorting 1,000,000 rows by %s: %.4f s, std::sort by Name %.4f s, "
                        "ratio %.2f (goal < 3)\n",
                        columns[column], rows, byName, rows / byName);
        }
    }

    // The same folder listed as the window lists it: pass, model reset, first
    // paint of a detail list with the window's icons.
    {
        std::copy(original.begin(), original.end(), root.Children.begin());
        dk::ShownList shown;
        dk::ListViewModel model(shown);
        const auto codec = dk::TextCodec::Create(dk::DefaultEncoding);
        dk::FileIcons icons;
        model.SetCodec(codec.get());
        model.SetIcons(&icons);
        QTableView view;
        view.setModel(&model);
        view.resize(720, 430);
        view.show();
        QApplication::processEvents();
        const double listing = bench::Seconds([&] {
            model.ReplaceRows([&] { dk::ListFolder(shown, root, root, ""); });
            view.viewport()->repaint();
        });
        std::printf("listing that folder in the window: %.3f s (goal: well under a second)\n",
                    listing);
    }

    // 100,000 folders: opening in the window fills the folder tree while reading.
    dk::mkdk::SyntheticShape folders;
    folders.records = 200'000;
    folders.fanout = 20;
    folders.depth = 8;
    folders.folderShare = 0.5;
    const std::string folderList = folder + "/folders.dk";
    if (!MakeList(folders, folder, folderList))
        return 1;
    const double core = bench::BestSeconds(3, [&] { dk::OpenList().Open(folderList); });
    double inWindow = 0;
    std::size_t treeNodes = 0;
    {
        dk::MainWindow window(dk::ParseStartupOptions({}));
        window.show();
        QApplication::processEvents();
        // Dropped on the window, as a user would open it without the dialog.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folderList))});
        inWindow = bench::BestSeconds(3, [&] {
            QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(&window, &enter);
            QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(&window, &drop);
        });
        treeNodes = window.Browsing().Tree.Size();
    }
    std::printf("opening %zu folders in the window: %.3f s, reading alone %.3f s, ratio %.2f\n",
                treeNodes, inWindow, core, inWindow / core);
    bench::RemoveFolder(folder);
    return 0;
}

// What the window remembers between runs, and how it keeps to its screen.
#include "WindowFixture.h"
#include "app/ScreenFit.h"
#include "browse/ListingTexts.h"
#include "search/FieldSearch.h"

#include <QHeaderView>
#include <QScreen>
#include <QSplitter>

namespace dk {
namespace {

using WindowSettingsTest = test::WindowTest;

// Start() with no lists stands for the next run. The geometry and splitter sizes are read back
// after being set, so the comparison uses what the widgets accepted rather than the numbers
// requested.
TEST_F(WindowSettingsTest, SizePlaceSplitterAndColumnsComeBackInTheNextRun) {
    Start({MakeList("photos.dk")});
    form->setGeometry(QRect(40, 60, 1000, 600));
    Find<QSplitter>("splitter")->setSizes({300, 697});
    List()->horizontalHeader()->resizeSection(0, 222);
    const QRect geometry = form->geometry();
    const QList<int> sizes = Find<QSplitter>("splitter")->sizes();
    // This is an ASSERT because a refused close would leave the second Start checking a run that
    // never ended.
    ASSERT_TRUE(form->close());

    Start();
    EXPECT_EQ(form->geometry(), geometry);
    EXPECT_EQ(Find<QSplitter>("splitter")->sizes(), sizes);
    EXPECT_EQ(List()->horizontalHeader()->sectionSize(0), 222);
}

// Closed while hits of several lists show, the window remembers the columns
// as a listing has them: the list column moved beside the path and the wide
// path column are the result view's alone.
TEST_F(WindowSettingsTest, AResultViewClosedLeavesTheListingsColumnsForTheNextRun) {
    // Two lists are needed so the search below shows hits from several lists. The widths are taken
    // before the search, while the header still has the listing's ColumnCount sections, and the
    // last of those is left out of the comparison.
    Start({MakeList("a.dk"), MakeList("b.dk")});
    QHeaderView* header = List()->horizontalHeader();
    std::vector<int> widths;
    for (int column = 0; column < ColumnCount - 1; ++column)
        widths.push_back(header->sectionSize(column));
    form->findChild<FieldSearch*>()->Typed("txt");
    // QTRY_VERIFY polls until the result view's extra column appears, so the close happens while
    // the hits are shown.
    QTRY_VERIFY(header->count() == ColumnCount + 1);
    ASSERT_TRUE(form->close());

    Start();
    header = List()->horizontalHeader();
    for (int column = 0; column < ColumnCount - 1; ++column)
        EXPECT_EQ(header->sectionSize(column), widths[column]) << column;
}

TEST_F(WindowSettingsTest, TheOpenDialogStartsWhereTheLastListWas) {
    std::filesystem::create_directory(dir / "disks");
    const std::string list = MakeList("disks/photos.dk");
    Start();
    QTest::mouseClick(Button("openButton"), Qt::LeftButton);
    // prompts.files is still empty here, so this click opens nothing and no folder is remembered.
    EXPECT_EQ(prompts.lastFolder, "") << "the first run proposes no folder";

    prompts.files = {QString::fromStdString(list)};
    QTest::mouseClick(Button("openButton"), Qt::LeftButton);
    ASSERT_EQ(SelectedTreeCaption(), "photos.dk");
    ASSERT_TRUE(form->close());

    Start();
    QTest::mouseClick(Button("openButton"), Qt::LeftButton);
    // The remembered folder is the one that held the list opened in the earlier run, ending in a
    // separator.
    EXPECT_EQ(prompts.lastFolder, QString::fromStdString(dir / "disks" + "/"));
}

TEST(ScreenFit, AWindowTooLargeForItsScreenShrinksToItAndIsCentred) {
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        QSize minimum, size;
        QPoint at;
        bool centre;
    } cases[] = {
        {"fits: kept", {726, 201}, {922, 499}, {100, 100}, false},
        {"fits, first run: centred", {726, 201}, {922, 499}, {100, 100}, true},
        {"larger than the screen", {1424, 201}, {1844, 998}, {0, 0}, true},
        {"placed off the screen", {726, 201}, {922, 499}, {-400, -300}, false},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.setMinimumSize(c.minimum);
        window.resize(c.size);
        window.move(c.at);
        FitToScreen(window, c.centre);
        const QRect placed(window.pos(), window.size());
        EXPECT_TRUE(area.contains(placed)) << c.name;
        // The minimum size must shrink along with the window, or the window could not stay inside
        // the area.
        EXPECT_LE(window.minimumWidth(), area.width()) << c.name;
        EXPECT_LE(window.minimumHeight(), area.height()) << c.name;
        if (area.contains(QRect(c.at, c.size)) && !c.centre) {
            EXPECT_EQ(placed, QRect(c.at, c.size)) << c.name;
        } else {
            // QRect::center uses integer division, so centring an odd leftover width can leave the
            // two centres one pixel apart.
            EXPECT_LE(std::abs(placed.center().x() - area.center().x()), 1) << c.name;
        }
    }
}

} // namespace
} // namespace dk

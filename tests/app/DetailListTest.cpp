// The detail list as the hand and the eye meet it: sorting by a header click,
// long texts cut in the middle with the whole text as their tooltip, and
// headers aligned as their columns.
#include "WindowFixture.h"
#include "browse/ElidedCells.h"
#include "browse/ListingTexts.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionHeader>
#include <QToolTip>

namespace dk {
namespace {

using DetailList = test::WindowTest;

// Entries nest by indentation under the folder line above them, so Docs holds b.txt, a.txt and
// Sub. Two sizes, 5000000000, lie beyond the 32-bit range. The sorts below keep folders ahead of
// files in both directions, ordering Docs (10) and archive (900000) among themselves and the files
// by bytes, 2048 < 10240 < 5000000000.
const char* const Sizes = R"(root "C:\"
F small.txt size=2048
D Docs size=10
  F b.txt size=10
  F a.txt size=5000000000
  D Sub
F big.iso size=5000000000
F Middle.doc size=10240
D archive size=900000
)";

// Clicks the middle of a section in viewport coordinates; sectionViewportPosition allows for
// horizontal scrolling, so the click lands on the section however the header is scrolled.
void ClickHeader(QHeaderView* header, int section) {
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The handler is armed before the click because the click opens the search dialog modally and
// returns only once it closes; the handler types the mask and presses findButton. ASSERT_TRUE
// inside the lambda leaves only the lambda, not the test.
void FindByMask(QToolButton* searchButton, const QString& mask) {
    test::WhenModal([mask](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>("maskEdit");
        ASSERT_TRUE(edit);
        QTest::keyClicks(edit, mask);
        QTest::mouseClick(dialog->findChild<QPushButton*>("findButton"), Qt::LeftButton);
    });
    QTest::mouseClick(searchButton, Qt::LeftButton);
}

TEST_F(DetailList, AHeaderClickSortsASecondReversesAndTheChoiceStays) {
    Start({MakeList("sizes.dk", Sizes)});
    QHeaderView* header = List()->horizontalHeader();
    EXPECT_EQ(Rows(), QStringList({"Docs", "archive", "big.iso", "Middle.doc", "small.txt"}))
        << "the listing opens in its own order";
    EXPECT_EQ(header->sortIndicatorSection(), -1);

    ClickRow(2); // big.iso, which stays selected through the sorts
    // Ascending size puts the two folders first, Docs before archive, then the files by bytes; the
    // selection follows big.iso from row 2 to row 4 rather than staying on a row number.
    ClickHeader(header, SizeColumn);
    EXPECT_EQ(Rows(), QStringList({"Docs", "archive", "small.txt", "Middle.doc", "big.iso"}));
    EXPECT_EQ(header->sortIndicatorSection(), SizeColumn);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(SelectedRows(), std::vector<int>{4});
    // The arrow leaves the right-aligned caption too little room: it is cut
    // at its end, not clipped at the section's left edge, so no ink of it
    // touches that edge.
    const QImage painted = header->grab().toImage();
    // Samples a strip four pixels wide starting two pixels inside the section's left edge,
    // skipping three rows at top and bottom; each pixel must match the strip's first pixel in its
    // row, so the strip holds only background.
    const int left = header->sectionViewportPosition(SizeColumn);
    for (int y = 3; y < painted.height() - 3; ++y)
        for (int x = left + 2; x < left + 6; ++x)
            ASSERT_EQ(painted.pixel(x, y), painted.pixel(left + 2, y)) << x << ", " << y;

    // Descending reverses each group but keeps folders first: archive before Docs, then big.iso,
    // Middle.doc, small.txt, and big.iso moves back to row 2, the current index with it.
    ClickHeader(header, SizeColumn);
    EXPECT_EQ(Rows(), QStringList({"archive", "Docs", "big.iso", "Middle.doc", "small.txt"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(List()->currentIndex().row(), 2);

    // The toolbar marks the entry the selected row shows.
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    // The mark goes to big.iso, the entry behind the selected row; Middle.doc, its neighbour in
    // the listing's own order, stays unmarked.
    EXPECT_EQ(test::At(*form->OpenedList().Root(), "big.iso")->Record->Mark(), mark::Needed);
    EXPECT_EQ(test::At(*form->OpenedList().Root(), "Middle.doc")->Record->Mark(), mark::None);

    // Another folder takes the same order, ".." first; so does Up.
    DoubleClickRow(1);
    EXPECT_EQ(Rows(), QStringList({"..", "Sub", "a.txt", "b.txt"}));
    QTest::mouseClick(Button("upButton"), Qt::LeftButton);
    EXPECT_EQ(Rows(), QStringList({"archive", "Docs", "big.iso", "Middle.doc", "small.txt"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{1}) << "the folder left";

    ClickHeader(header, NameColumn); // a new column starts ascending
    // By name the comparison ignores case, so archive precedes Docs while folders still come
    // first; the second click gives the exact reverse within each group.
    EXPECT_EQ(Rows(), QStringList({"archive", "Docs", "big.iso", "Middle.doc", "small.txt"}));
    ClickHeader(header, NameColumn);
    EXPECT_EQ(Rows(), QStringList({"Docs", "archive", "small.txt", "Middle.doc", "big.iso"}));

    // The tree keeps the listing's own order.
    QStringList children;
    // Sorting reorders only what the list shows: the root's Children keep the file's order through
    // every sort.
    for (const ListNode* child : form->OpenedList().Root()->Children)
        children << QString::fromStdString(std::string(child->Record->Name()));
    EXPECT_EQ(children, QStringList({"Docs", "archive", "big.iso", "Middle.doc", "small.txt"}));
}

TEST_F(DetailList, ResultsSortByPathAndUpSelectsTheResultLeftWhereverASortPutIt) {
    Start({MakeList("sizes.dk", Sizes)});
    QHeaderView* header = List()->horizontalHeader();
    // The mask "." yields the five files, each named by its path from the root with backslashes;
    // sorted by name, Docs\a.txt falls between big.iso and Middle.doc, case ignored.
    FindByMask(Button("searchButton"), ".");
    ClickHeader(header, NameColumn);
    EXPECT_EQ(Rows(),
              QStringList({"big.iso", "Docs\\a.txt", "Docs\\b.txt", "Middle.doc", "small.txt"}));
    DoubleClickRow(3); // a file: only remembered
    // By size, Docs\b.txt (10) and small.txt (2048) come before Middle.doc (10240), which moves
    // from row 3 to row 2.
    ClickHeader(header, SizeColumn);
    ASSERT_EQ(Rows()[2], "Middle.doc");
    // Up selects the remembered result by its entry rather than by the row 3 it held when it was
    // remembered.
    QTest::mouseClick(Button("upButton"), Qt::LeftButton);
    EXPECT_EQ(Rows()[2], "Middle.doc");
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});
}

TEST_F(DetailList, LongTextsAreCutInTheMiddleAndOnlyCutCellsHaveTooltips) {
    Start({MakeList("deep.dk", R"(root "C:\"
D Видео
  D lib
    D docs
      D "Проекты и планы на следующий год"
        F "итоговый отчёт.docx" size=1024
F short.txt size=1
)")});
    // Only the .docx file matches, and its path is wider than the Name column, so that one cell
    // gets cut.
    FindByMask(Button("searchButton"), "docx");
    ASSERT_EQ(Rows(), QStringList({"Видео\\lib\\docs\\Проекты и планы на следующий год\\итоговый "
                                   "отчёт.docx"}));

    auto* cells = qobject_cast<ElidedCellDelegate*>(List()->itemDelegate());
    ASSERT_TRUE(cells);
    const QModelIndex path = ListModel().index(0, NameColumn);
    const QModelIndex size = ListModel().index(0, SizeColumn);
    // The option is built as the view builds it for painting, with the cell's rect and the list's
    // icon size, so the delegate measures against the room the cell really has.
    QStyleOptionViewItem option;
    option.initFrom(List());
    option.widget = List();
    option.rect = List()->visualRect(path);
    option.decorationSize = List()->iconSize();
    const QString shown = cells->ShownText(option, path);
    // The dots sit at neither end: after the first character and before the last, with the first
    // folder and the extension kept whole.
    const int dots = shown.indexOf(QChar(0x2026));
    EXPECT_GT(dots, 0) << shown.toStdString();
    EXPECT_LT(dots, shown.size() - 1) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("Видео\\")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(".docx")) << shown.toStdString();
    EXPECT_TRUE(cells->IsCut(option, path));
    // The size cell of 1024 bytes shows 1, in kilobytes, and is not cut.
    option.rect = List()->visualRect(size);
    EXPECT_FALSE(cells->IsCut(option, size));
    EXPECT_EQ(cells->ShownText(option, size), "1");

    // A tooltip asked for over each cell, as the mouse resting there asks.
    const auto tipAt = [this](const QModelIndex& index) {
        // Hides any tooltip and waits up to three seconds for it to go, so a tip left from the
        // previous cell can't be read; an empty string means the help event showed none.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
        const QPoint at = List()->visualRect(index).center();
        QHelpEvent event(QEvent::ToolTip, at, List()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(List()->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Size cells carry a tooltip though not cut: the bytes grouped with a no-break space, then
    // kilobytes with a comma decimal.
    EXPECT_EQ(tipAt(size), QString::fromUtf8("1\u00a0024 (1,0 кБ)")) << "a size tells its bytes";
    EXPECT_EQ(tipAt(path), path.data().toString());
    EXPECT_EQ(tipAt(ListModel().index(0, CreatedColumn)), QString()) << "\"----\" fits";

    // A wide enough column shows the whole path and has no tooltip.
    List()->horizontalHeader()->resizeSection(NameColumn, 900);
    EXPECT_EQ(tipAt(path), QString());
}

TEST_F(DetailList, ASortedColumnKeepsItsWholeCaption) {
    Start({MakeList("sizes.dk", Sizes)});
    QHeaderView* header = List()->horizontalHeader();
    // The click 20 pixels into the Size section sorts by it; the style is then asked for that
    // section's label rect as painted with a down arrow, which must still fit the caption's whole
    // advance.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(SizeColumn) + 20, 5));
    ASSERT_EQ(header->sortIndicatorSection(), SizeColumn);
    QStyleOptionHeader option;
    option.initFrom(header);
    option.state |= QStyle::State_Horizontal;
    option.rect = QRect(0, 0, header->sectionSize(SizeColumn), header->height());
    option.sortIndicator = QStyleOptionHeader::SortDown;
    option.text = ListModel().headerData(SizeColumn, Qt::Horizontal, Qt::DisplayRole).toString();
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    EXPECT_GE(label.width(), header->fontMetrics().horizontalAdvance(option.text))
        << "\"" << option.text.toStdString() << "\" beside the arrow";
}

TEST_F(DetailList, HeadersAlignAsTheirColumns) {
    Start({MakeList("sizes.dk", Sizes)});
    // Name aligns left, Size right and the other four centre; each header must match the alignment
    // of the cell in row 0 of its column.
    const Qt::Alignment expected[] = {Qt::AlignLeft | Qt::AlignVCenter,
                                      Qt::AlignRight | Qt::AlignVCenter,
                                      Qt::AlignCenter,
                                      Qt::AlignCenter,
                                      Qt::AlignCenter,
                                      Qt::AlignCenter};
    for (int column = 0; column < ColumnCount; ++column) {
        const QVariant header =
            ListModel().headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
        const QVariant cell = ListModel().index(0, column).data(Qt::TextAlignmentRole);
        EXPECT_EQ(Qt::Alignment(header.toInt()), expected[column]) << column;
        EXPECT_EQ(header.toInt(), cell.toInt()) << column;
    }
}

} // namespace
} // namespace dk

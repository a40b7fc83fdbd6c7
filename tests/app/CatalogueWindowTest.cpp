// Several lists in one window: a catalogue opened from a folder, from the
// command line or by a drop; each list browsed, marked and saved on its own;
// and the search field, which searches them all as the user types.
#include "QueryCases.h"
#include "WindowFixture.h"
#include "browse/ListingTexts.h"
#include "search/FieldSearch.h"
#include "search/SearchField.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>

namespace dk {
namespace {

class CatalogueWindow : public test::WindowTest {
protected:
    const std::string disks = dir / "disks";

    void SetUp() override {
        WindowTest::SetUp();
        std::filesystem::create_directories(std::filesystem::path(disks) / "cards");
    }
    std::string Disk(const std::string& name, const std::string& description = test::SampleTree) {
        return MakeList("disks/" + name, description);
    }
    QStringList TopNodes() {
        QStringList captions;
        for (int row = 0; row < TreeModel().rowCount(); ++row)
            captions << TreeModel().index(row, 0).data().toString();
        return captions;
    }
    void ClickTop(int row) { ClickTree(FolderTreeModel::NodeAt(TreeModel().index(row, 0))); }
    // Marks the row reading `caption` in the listed folder as needed.
    void MarkRow(const QString& caption) {
        ClickRow(static_cast<int>(Rows().indexOf(caption)));
        QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    }
    QLineEdit* Field() { return Find<QLineEdit>("searchField"); }
    FieldSearch& Search() { return *form->findChild<FieldSearch*>(); }
    // Keys typed into the search field, one after the other with no event
    // run in between, as fast typing comes.
    void Keys(const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(Field(), &press);
        }
    }
    // Types `text` into the search field, replacing what it held, and waits
    // for the search of the last keystroke to be shown.
    void Type(const QString& text) {
        Field()->selectAll();
        Keys(text);
        QTRY_VERIFY_WITH_TIMEOUT(Search().Started() == 0, 5000);
    }
    // Column `column` of every row.
    QStringList Column(int column) {
        QStringList cells;
        for (int r = 0; r < ListModel().rowCount(); ++r)
            cells << ListModel().index(r, column).data().toString();
        return cells;
    }
    std::string Bytes(const std::string& path) { return test::ReadText(path); }
    void Write(const std::string& path, const std::string& text) {
        test::WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
};

TEST_F(CatalogueWindow, AFolderOpensEveryListBelowItAndReportsTheDamagedOneOnce) {
    Disk("a.dk");
    Disk("cards/b.dk", test::QueryList);
    Write(disks + "/c.dk", "not a list at all");
    Write(disks + "/notes.txt", "not a list either");
    Start({"--catalogue", disks});

    EXPECT_EQ(TopNodes(), QStringList({"a.dk", "b.dk"}));
    ASSERT_EQ(prompts.messages.size(), 1u) << prompts.MessageTexts().join(";").toStdString();
    EXPECT_TRUE(prompts.messages[0].text.contains("c.dk"));
    EXPECT_FALSE(prompts.messages[0].text.contains("a.dk"));
    EXPECT_EQ(Rows(), QStringList({"A", "Z", "top.txt"})) << "the first list's root is listed";

    // Each list is browsed as a single list is: its folders, Up and Back.
    ClickTop(1);
    EXPECT_EQ(Rows().first(), "Docs");
    EXPECT_EQ(form->OpenedList().Path(), disks + "/cards/b.dk");
    // Export offers the listed list's own name, beside it.
    Press(Tree(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(prompts.lastProposed, QString::fromStdString(disks + "/cards/b.txt"));
    DoubleClickRow(0);
    EXPECT_EQ(Rows(), QStringList({"..", "report.pdf", "scan 01.JPG", "notes.txt"}));
    Press(List(), Qt::Key_Backspace);
    EXPECT_EQ(Rows().first(), "Docs");
    Press(List(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Rows().first(), "..");
    ClickTop(0);
    EXPECT_EQ(form->OpenedList().Path(), disks + "/a.dk");

    // The existing Open replaces the whole catalogue with one list.
    prompts.files = {QString::fromStdString(disks + "/a.dk")};
    Press(Tree(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(TopNodes(), QStringList({"a.dk"}));
    EXPECT_FALSE(form->OpenedLists().IsCatalogue());
}

TEST_F(CatalogueWindow, EachListKeepsItsMarksAndSaveWritesEveryChangedOne) {
    const std::string a = Disk("a.dk"), b = Disk("b.dk"), c = Disk("c.dk");
    Start({a, b, c});
    ASSERT_EQ(TopNodes(), QStringList({"a.dk", "b.dk", "c.dk"}));
    MarkRow("top.txt");
    ClickTop(1);
    MarkRow("A");
    const OpenLists& lists = form->OpenedLists();
    EXPECT_TRUE(lists.At(0).Changed());
    EXPECT_TRUE(lists.At(1).Changed());
    EXPECT_FALSE(lists.At(2).Changed());

    // The close question names the lists that would lose their marks.
    prompts.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(form->close());
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.questions[0].contains("a.dk"));
    EXPECT_TRUE(prompts.questions[0].contains("b.dk"));
    EXPECT_FALSE(prompts.questions[0].contains("c.dk"));

    // A cancelled save keeps every list as it was on disk, and changed.
    const std::string before[] = {Bytes(a), Bytes(b), Bytes(c)};
    test::WhileProgressShows(form.get(), [](ProgressWindow* progress) { progress->close(); });
    Press(List(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Bytes(a), before[0]);
    EXPECT_EQ(Bytes(b), before[1]);
    EXPECT_TRUE(lists.At(0).Changed() && lists.At(1).Changed());
    EXPECT_TRUE(form->centralWidget()->isEnabled());

    // Save writes both changed lists and leaves the third alone.
    Press(List(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(prompts.messages.empty()) << prompts.MessageTexts().join(";").toStdString();
    EXPECT_FALSE(lists.At(0).Changed() || lists.At(1).Changed());
    EXPECT_NE(Bytes(a), before[0]);
    EXPECT_NE(Bytes(b), before[1]);
    EXPECT_EQ(Bytes(c), before[2]);
    for (const auto& [path, entry] : {std::pair{a, "top.txt"}, std::pair{b, "A"}}) {
        OpenList reread;
        ASSERT_TRUE(reread.Open(path).Done());
        EXPECT_EQ(test::At(*reread.Root(), entry)->Record->Mark(), 1) << path;
    }
    prompts.questions.clear();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(prompts.questions.empty()) << "nothing left unsaved";
}

TEST_F(CatalogueWindow, DroppingAFolderOrSeveralListsOpensACatalogue) {
    const std::string a = Disk("a.dk"), b = Disk("cards/b.dk", test::QueryList);
    Start();
    EXPECT_TRUE(Drop({a, b}));
    EXPECT_EQ(TopNodes(), QStringList({"a.dk", "b.dk"}));
    EXPECT_TRUE(Drop({disks + "/cards"}));
    EXPECT_EQ(TopNodes(), QStringList({"b.dk"}));
    EXPECT_TRUE(Drop({a}));
    EXPECT_EQ(TopNodes(), QStringList({"a.dk"}));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.MessageTexts().join(";").toStdString();
}

TEST_F(CatalogueWindow, TheSearchFieldFindsInEveryListAndEnterListsTheHitsFolder) {
    const std::string a = Disk("a.dk"), b = Disk("b.dk", test::QueryList);
    Start({a, b});
    QHeaderView* header = List()->horizontalHeader();
    std::vector<int> widths;
    for (int column = SizeColumn; column < CommentColumn; ++column)
        widths.push_back(header->sectionSize(column));
    Press(Tree(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), Field());
    Type("t");
    EXPECT_TRUE(form->Browsing().Shown.SearchMode);
    // Folders first, then files, each in list order; the list named beside.
    const int listColumn = ColumnCount;
    ASSERT_EQ(ListModel().columnCount(), ColumnCount + 1);
    EXPECT_EQ(ListModel().headerData(listColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Список");
    const QStringList rows = Rows();
    EXPECT_EQ(rows.first(), "Photos.jpg");
    EXPECT_TRUE(rows.contains("top.txt"));
    EXPECT_TRUE(rows.contains("Docs\\report.pdf"));
    EXPECT_EQ(Column(listColumn)[rows.indexOf("top.txt")], "a.dk");
    EXPECT_EQ(Column(listColumn)[rows.indexOf("Docs\\report.pdf")], "b.dk");
    EXPECT_EQ(header->visualIndex(listColumn), NameColumn + 1) << "beside the path";

    // Enter on a hit lists its own folder, in its own list, the hit selected.
    Type("report");
    ASSERT_EQ(Rows(), QStringList({"Docs\\report.pdf"}));
    Press(Field(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), List());
    Press(List(), Qt::Key_Return);
    EXPECT_FALSE(form->Browsing().Shown.SearchMode);
    EXPECT_EQ(Rows(), QStringList({"..", "report.pdf", "scan 01.JPG", "notes.txt"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>({1}));
    EXPECT_EQ(form->OpenedList().Path(), b);
    EXPECT_EQ(SelectedTreeCaption(), "Docs");
    // The list column goes, and every other column keeps its width.
    ASSERT_EQ(ListModel().columnCount(), ColumnCount);
    for (int column = SizeColumn; column < CommentColumn; ++column)
        EXPECT_EQ(header->sectionSize(column), widths[column - SizeColumn]) << column;

    // Marks on hits of two lists go to their own lists.
    Type("txt");
    List()->selectAll();
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    EXPECT_TRUE(form->OpenedLists().At(0).Changed());
    EXPECT_TRUE(form->OpenedLists().At(1).Changed());
}

// Every keystroke brings new hits: a sort chosen before is kept for them
// while they are few enough to sort at once, and above that they show as
// found, with no arrow, so typing never waits for a sort of millions.
TEST_F(CatalogueWindow, TooManyHitsToSortShowAsFoundAndTheSortComesBackForFewer) {
    Start({Disk("a.dk"), Disk("b.dk", test::QueryList)});
    ListModel().SetMostHitsSorted(3);
    List()->sortByColumn(NameColumn, Qt::DescendingOrder);
    Type("t");
    const QStringList found = Rows();
    ASSERT_GT(found.size(), 3);
    EXPECT_EQ(found.first(), "Photos.jpg") << "as found: folders first, then files";
    EXPECT_FALSE(List()->horizontalHeader()->isSortIndicatorShown());
    Type("ote");
    EXPECT_EQ(Rows(), QStringList({"note:1.txt", "Docs\\notes.txt"}))
        << "two hits, sorted by name, descending";
    EXPECT_TRUE(List()->horizontalHeader()->isSortIndicatorShown());
}

// The filters of the field are those of `dklist find`: one table for both.
TEST_F(CatalogueWindow, TheFieldReadsEveryQueryAsTheCommandLineDoes) {
    Start({MakeList("query.dk", test::QueryList)});
    EXPECT_EQ(ListModel().columnCount(), ColumnCount) << "one list: no list column";
    for (const test::QueryCase& c : test::QueryCases()) {
        Type(QString::fromUtf8(c.query));
        QStringList expected;
        for (const char* found : c.found)
            expected << QString::fromUtf8(found);
        QStringList shown = form->Browsing().Shown.SearchMode ? Rows() : QStringList();
        shown.sort();
        expected.sort();
        EXPECT_EQ(shown, expected) << c.query;
        EXPECT_TRUE(Find<QLabel>("searchProblem")->isHidden()) << c.query;
    }
    for (const test::QueryProblemCase& c : test::QueryProblemCases()) {
        // A blank field is no problem there: it searches nothing.
        if (c.codes == std::vector<QueryProblemCode>{QueryProblemCode::NothingToFind})
            continue;
        Type(QString::fromUtf8(c.query));
        const QLabel* problem = Find<QLabel>("searchProblem");
        EXPECT_FALSE(problem->isHidden()) << c.query;
        for (const char* word : c.words)
            EXPECT_TRUE(problem->text().contains(QString::fromUtf8(word).trimmed()))
                << c.query << " names " << word;
    }
}

// A search still running when the next key comes is dropped, not waited for:
// only the last keystroke's hits are ever shown.
TEST_F(CatalogueWindow, KeystrokesThatComeFasterThanTheirSearchesShowOnlyTheLast) {
    Start({Disk("a.dk"), Disk("b.dk", test::QueryList)});
    std::vector<std::uint64_t> shown;
    QObject::connect(&Search(), &FieldSearch::HitsShown,
                     [&] { shown.push_back(Search().ShownNumber()); });
    // No events run between the keystrokes, so no search can be shown in
    // between; each new one drops the one before.
    Keys("report");
    const std::uint64_t last = Search().Started();
    QTRY_VERIFY_WITH_TIMEOUT(Search().Started() == 0, 5000);
    EXPECT_EQ(shown, std::vector<std::uint64_t>({last}));
    EXPECT_EQ(Rows(), QStringList({"Docs\\report.pdf"}));

    // A command that changes the lists stops a search under way, then runs it again.
    Field()->selectAll();
    Keys("top");
    QTest::mouseClick(Button("neededButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Search().Started() == 0, 5000);
    EXPECT_EQ(Rows(), QStringList({"top.txt"}));
}

} // namespace
} // namespace dk

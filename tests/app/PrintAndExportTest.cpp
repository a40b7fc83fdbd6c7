// Printing through the print dialog and its preview, the footer line of the
// printed pages, and the word an export of a list without files leaves.
#include "WindowFixture.h"
#include "output/ProgressWindow.h"

#include <QPageRanges>
#include <QToolButton>
#include <cstdlib>

namespace dk {
namespace {

// Every print in these tests lands in one PDF under the test directory, which is read back as text
// through pdftotext; each test starts its own window with Start and answers the print and file
// dialogs through prompts.
class PrintAndExport : public test::WindowTest {
protected:
    // No PDF named in the environment: the print goes through the dialog.
    test::ScopedEnv noPrintTo{"DORVIK_PRINT_TO", nullptr};
    // Every print of a test writes this same path, so a later print replaces the earlier file; the
    // loops below remove it between cases so that each reading sees only its own print.
    std::string pdf = dir / "print.pdf";

    // This runs before any test body calls Start, so any print accepted in the dialog goes to pdf.
    void SetUp() override { prompts.printFile = QString::fromStdString(pdf); }

    // The pages of the printed PDF as text, one string a page.
    std::vector<std::string> PrintedPages() {
        const std::string text = dir / "print.txt";
        // The -layout option keeps each text line in its columns, so the footer's list name and
        // page number stay on one line, which the first test depends on.
        EXPECT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + text + "'").c_str()), 0);
        std::vector<std::string> pages;
        // Text after the last form feed is dropped, so the final page adds no empty entry; for
        // example "p1\fp2\f" gives {"p1", "p2"}, and a file with no form feed gives no pages.
        std::string all = test::ReadText(text);
        // pdftotext ends every page with a form feed.
        for (std::size_t start = 0, end; (end = all.find('\f', start)) != std::string::npos;
             start = end + 1)
            pages.push_back(all.substr(start, end - start));
        return pages;
    }

    // Clicks Print; true when a progress window showed meanwhile, as it does
    // for every print the command makes itself.
    bool PrintShowsProgress() {
        // The lambda ORs into this on every tick, so a progress window that is visible at any tick
        // counts, even if it is hidden again before the click returns.
        bool shown = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (ProgressWindow* progress : form->findChildren<ProgressWindow*>())
                shown |= progress->isVisible();
        });
        // A zero-interval timer fires each time the event loop runs while the click is being
        // handled; if no event loop ran during the click, the lambda would never run and the
        // result would stay false.
        watch.start(0);
        // The printed PDF is read right after such clicks, so the print is finished when the click
        // returns; watch is destroyed at return, which stops the lambda before the captured flag
        // goes out of scope.
        QTest::mouseClick(Button("printButton"), Qt::LeftButton);
        return shown;
    }

    // A list of `files` files directly below its root, f000 to f...
    std::string ListOf(int files, const std::string& name = "many.dk") {
        std::string description;
        for (int i = 0; i < files; ++i) {
            // Each line is "F f" plus at least three digits and a newline, so i = 7 gives "F
            // f007\n" and ListOf(300) names f000 to f299; 16 bytes hold even four digits with the
            // terminator.
            char line[16];
            std::snprintf(line, sizeof line, "F f%03d\n", i);
            description += line;
        }
        return MakeList(name, description);
    }
};

bool HavePdfToText() {
    // command -v succeeds only when the shell finds pdftotext on the PATH; both output streams are
    // discarded.
    return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

TEST_F(PrintAndExport, TheDialogChoosesThePrinterAndEveryPageNamesTheListAndItsNumber) {
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    struct Case {
        const char* language;
        const char* preview;
        const char* pageOf; // page 1 of 1
    };
    const Case cases[] = {
        {"rus", "Просмотр", "Страница 1 из 1"},
        {"eng", "Preview", "Page 1 of 1"},
    };
    for (const Case& c : cases) {
        // The window is started again for each language, so both the preview caption and the
        // footer words follow that case's language.
        Start({MakeList("photos.dk")}, c.language);
        // The count is reset so that it covers only this case's click.
        prompts.printDialogs = 0;
        prompts.printChoices = {PrintChoice::Print};
        EXPECT_TRUE(PrintShowsProgress()) << c.language;
        EXPECT_EQ(prompts.printDialogs, 1) << c.language;
        EXPECT_EQ(prompts.previewCaption, c.preview) << c.language;
        EXPECT_TRUE(prompts.messages.empty()) << c.language;
        EXPECT_TRUE(form->centralWidget()->isEnabled()) << c.language;
        const auto pages = PrintedPages();
        ASSERT_EQ(pages.size(), 1u) << c.language;
        const std::string& page = pages[0];
        // This is the line of the nested file, whose path is printed with backslashes between its
        // folders.
        const auto line = page.find("A\\B\\C\\c.txt");
        const auto footer = page.find("photos.dk");
        ASSERT_NE(line, std::string::npos) << page;
        ASSERT_NE(footer, std::string::npos) << page;
        // The offsets come from the laid-out text, so a smaller offset means a line higher on the
        // page.
        EXPECT_LT(line, footer) << "the footer comes below the lines";
        // The search starts at the footer, so a page number earlier on the page does not count.
        const auto number = page.find(c.pageOf, footer);
        ASSERT_NE(number, std::string::npos) << page;
        // For example, in "photos.dk   Page 1 of 1" there is no newline between the name and the
        // number, so both are on one line.
        EXPECT_EQ(page.substr(footer, number - footer).find('\n'), std::string::npos)
            << "name and number on one line: " << page;
        std::remove(pdf.c_str());
    }
}

TEST_F(PrintAndExport, ACancelledDialogPrintsNothing) {
    Start({MakeList("photos.dk")});
    prompts.printChoices = {PrintChoice::Cancelled};
    EXPECT_FALSE(PrintShowsProgress()) << "no progress window for a print that does not happen";
    EXPECT_EQ(prompts.printDialogs, 1);
    // With the dialog cancelled, no PDF may appear at all.
    EXPECT_FALSE(test::FileExists(pdf));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(form->centralWidget()->isEnabled());
}

TEST_F(PrintAndExport, ThePreviewPrintsThePagesItselfAndOnlyOnce) {
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Start({MakeList("photos.dk")});
    prompts.printChoices = {PrintChoice::PrintedFromPreview};
    // The command's own print always shows a progress window, so its absence shows that only the
    // preview printed.
    EXPECT_FALSE(PrintShowsProgress()) << "the command adds no second print of its own";
    const auto pages = PrintedPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("top.txt"), std::string::npos) << pages[0];
    // Start without a language gives the Russian footer.
    EXPECT_NE(pages[0].find("Страница 1 из 1"), std::string::npos) << pages[0];
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(form->centralWidget()->isEnabled());
}

TEST_F(PrintAndExport, PagesAndCopiesChosenInTheDialogArePrinted) {
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Enough files for several pages at 8 points.
    Start({ListOf(300)});
    prompts.printChoices = {PrintChoice::Print};
    QTest::mouseClick(Button("printButton"), Qt::LeftButton);
    // The print of the whole list gives the page count that every later expectation uses.
    const auto all = PrintedPages();
    const std::size_t count = all.size();
    // At least three pages are needed so that page 2 and the range 1-2 exist and a reversed order
    // differs from the forward one.
    ASSERT_GE(count, 3u);
    // The total stays the whole list's count even when only some pages print: with five pages,
    // every footer ends in " из 5".
    const std::string of = " из " + std::to_string(count);
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_NE(all[i].find("Страница " + std::to_string(i + 1) + of), std::string::npos)
            << all[i];
    EXPECT_NE(all[0].find("f000"), std::string::npos);
    EXPECT_NE(all[count - 1].find("f299"), std::string::npos);

    struct Case {
        const char* name;
        std::function<void(QPrinter&)> settings;
        // An empty list means the whole list in reverse order, which is built below from count.
        std::vector<std::size_t> pages; // from 1, in the order printed; none: all, last first
    };
    const Case cases[] = {
        {"page 2 only",
         [](QPrinter& p) {
             p.setPrintRange(QPrinter::PageRange);
             p.setPageRanges(QPageRanges::fromString("2"));
         },
         {2}},
        {"two collated copies of pages 1-2",
         [](QPrinter& p) {
             p.setPrintRange(QPrinter::PageRange);
             p.setPageRanges(QPageRanges::fromString("1-2"));
             p.setCopyCount(2);
             p.setCollateCopies(true);
         },
         {1, 2, 1, 2}},
        {"two uncollated copies of pages 1-2",
         [](QPrinter& p) {
             p.setPrintRange(QPrinter::PageRange);
             p.setPageRanges(QPageRanges::fromString("1-2"));
             p.setCopyCount(2);
             p.setCollateCopies(false);
         },
         {1, 1, 2, 2}},
        {"the last page first", [](QPrinter& p) { p.setPageOrder(QPrinter::LastPageFirst); }, {}},
    };
    for (const Case& c : cases) {
        prompts.printChoices = {PrintChoice::Print};
        // Each case replaces the previous settings; they stay with the prompts until the next
        // assignment.
        prompts.printSettings = c.settings;
        QTest::mouseClick(Button("printButton"), Qt::LeftButton);
        std::vector<std::size_t> expected = c.pages;
        // With four pages, the empty list becomes 4, 3, 2, 1.
        if (expected.empty())
            for (std::size_t page = count; page >= 1; --page)
                expected.push_back(page);
        const auto printed = PrintedPages();
        // Copies are separate pages in the PDF, so two copies of pages 1-2 give four pages.
        ASSERT_EQ(printed.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < printed.size(); ++i)
            EXPECT_NE(printed[i].find("Страница " + std::to_string(expected[i]) + of),
                      std::string::npos)
                << c.name << ", sheet " << i << ": " << printed[i];
    }

    // Pages past the last one: nothing to print, not even a blank sheet.
    std::remove(pdf.c_str());
    prompts.printChoices = {PrintChoice::Print};
    // This range starts past the last page; the PDF was removed first, so FileExists shows that
    // nothing was written.
    prompts.printSettings = [](QPrinter& p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setPageRanges(QPageRanges::fromString("90-99"));
    };
    QTest::mouseClick(Button("printButton"), Qt::LeftButton);
    EXPECT_FALSE(test::FileExists(pdf));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(form->centralWidget()->isEnabled());
}

TEST_F(PrintAndExport, ANamedPdfIsPrintedWithoutTheDialog) {
    if (!HavePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // This overrides the fixture's unset for this test only and is restored first, because locals
    // are destroyed before members.
    test::ScopedEnv printTo("DORVIK_PRINT_TO", pdf.c_str());
    Start({MakeList("photos.dk")}, "eng");
    QTest::mouseClick(Button("printButton"), Qt::LeftButton);
    // The dialog is never opened when the variable names a file.
    EXPECT_EQ(prompts.printDialogs, 0);
    const auto pages = PrintedPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Page 1 of 1"), std::string::npos) << pages[0];
}

TEST_F(PrintAndExport, TheExportRefusesToWriteOverTheListItself) {
    struct Case {
        const char* language;
        const char* message; // then the file's path
    };
    const Case cases[] = {
        {"rus", "Экспорт не записывает поверх самого списка: "},
        {"eng", "An export does not write over the list itself: "},
    };
    for (const Case& c : cases) {
        const std::string list = MakeList("photos.dk");
        // The bytes are read before Start, so the comparison also covers anything the window does
        // to the file.
        const std::vector<std::uint8_t> before = test::ReadBytes(list);
        Start({list}, c.language);
        // Messages from the start are cleared so that only the export's message counts.
        prompts.messages.clear();
        prompts.files = {QString::fromStdString(list)};
        QTest::mouseClick(Button("exportButton"), Qt::LeftButton);
        ASSERT_EQ(prompts.messages.size(), 1u) << c.language;
        EXPECT_EQ(prompts.messages[0].text, c.message + QString::fromStdString(list));
        EXPECT_TRUE(prompts.questions.empty()) << "nothing asked about replacing it";
        EXPECT_EQ(test::ReadBytes(list), before) << c.language;
        EXPECT_TRUE(form->centralWidget()->isEnabled()) << c.language;
    }
}

TEST_F(PrintAndExport, AnExportOfAListWithoutFilesSaysItWroteNone) {
    struct Case {
        const char* language;
        const char* message; // then the file's path
    };
    const Case cases[] = {
        {"rus", "Экспортировано 0 файлов в "},
        {"eng", "Exported 0 files to "},
    };
    for (const Case& c : cases) {
        // Indenting a line by two spaces nests it, so Deeper sits inside Empty; without any F
        // line, the list holds folders only.
        Start({MakeList("folders.dk", "D Empty\n  D Deeper\nD Other\n")}, c.language);
        prompts.messages.clear();
        const std::string out = dir / (std::string(c.language) + ".txt");
        prompts.files = {QString::fromStdString(out)};
        QTest::mouseClick(Button("exportButton"), Qt::LeftButton);
        ASSERT_TRUE(test::FileExists(out)) << c.language;
        // The output file is still created, but it is empty.
        EXPECT_TRUE(test::ReadBytes(out).empty()) << c.language;
        ASSERT_EQ(prompts.messages.size(), 1u) << c.language;
        EXPECT_EQ(prompts.messages[0].text, c.message + QString::fromStdString(out));
        EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Information) << c.language;
        EXPECT_TRUE(form->centralWidget()->isEnabled()) << c.language;
    }

    // A list with files exports them without a word, and a cancelled dialog
    // writes nothing and says nothing.
    Start({MakeList("photos.dk")});
    prompts.messages.clear();
    prompts.files = {QString::fromStdString(dir / "files.txt")};
    QTest::mouseClick(Button("exportButton"), Qt::LeftButton);
    EXPECT_FALSE(test::ReadBytes(dir / "files.txt").empty());
    // The second click is the cancelled dialog; neither click may leave a message.
    QTest::mouseClick(Button("exportButton"), Qt::LeftButton);
    // On failure, all message texts are shown joined with semicolons.
    EXPECT_TRUE(prompts.messages.empty()) << prompts.MessageTexts().join(";").toStdString();
}

} // namespace
} // namespace dk

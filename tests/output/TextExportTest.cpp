/*
 * Checks the text export. WriteTextLines walks the entries below the root and writes one CRLF line
 * per file: its path from the root with backslashes, led by '*' marks for status flags. Before a
 * file whose folder differs from lastFolder it writes a blank line, and it updates lastFolder,
 * which carries over from one export to the next. ExportTextFile runs that walk into a file on
 * disk and returns a code and detail, which ExportMessage turns into the user's message. The fake
 * outputs and sinks fail writes, cancel, or remove the file at chosen steps, to pin down what is
 * left behind each time.
 */
#include "output/TextExport.h"
#include "TestSupport.h"
#include "output/ProgressRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace dk {
namespace {

// The export of a described list's whole tree, starting from `lastFolder`.
std::string Export(const std::string& description, std::string& lastFolder) {
    const auto document = test::LoadDescription(description);
    MemoryOutput out;
    // No progress sink; every export through this helper is expected to finish.
    EXPECT_EQ(WriteTextLines(document->Root()->Children, out, lastFolder, nullptr),
              ExportCode::Done);
    return {out.Bytes.begin(), out.Bytes.end()};
}

std::string Export(const std::string& description) {
    std::string lastFolder;
    return Export(description, lastFolder);
}

// Shared by several tests: 48 bytes of export holding 4 file lines.
const char* const WorkedExample = "D Docs\n"
                                  "  F a.txt\n"
                                  "  D Old\n"
                                  "    F b.doc attr=0x80\n"
                                  "F c.bin strike=1\n"
                                  "D Empty\n"
                                  "F d strike=1 attr=0x80\n";

TEST(TextExport, WritesTheWorkedExampleByteForByte) {
    std::string lastFolder;
    // Docs\a.txt differs from the empty lastFolder, so a blank line comes first. The moves to
    // Docs\Old and back to the root for c.bin get one too. d stays at the root and gets none, and
    // Empty gives no line.
    EXPECT_EQ(Export(WorkedExample, lastFolder),
              "\r\nDocs\\a.txt\r\n\r\n*Docs\\Old\\b.doc\r\n\r\n*c.bin\r\n**d\r\n");
    // The last line written, **d, lies at the root, so lastFolder ends empty.
    EXPECT_EQ(lastFolder, "");
}

TEST(TextExport, SeparatesRunsOfFilesFromDifferentFolders) {
    struct Case {
        const char* name;
        const char* lastFolder; // left by an earlier export in the run
        const char* description;
        const char* expected;
    };
    // A root file needs no blank line when lastFolder is empty. Folders are compared byte for
    // byte, so 'a' and 'A' differ. Folders holding no files write nothing and do not break a run
    // of root files.
    const Case cases[] = {
        {"first file below the root", "", "F x\nD A\n  F y\n", "x\r\n\r\nA\\y\r\n"},
        {"first file in a subfolder", "", "D A\n  F y\nF x\n", "\r\nA\\y\r\n\r\nx\r\n"},
        {"second export, same folder first", "A\\B", "D A\n  D B\n    F y\n", "A\\B\\y\r\n"},
        {"second export, other folder first", "A", "F x\n", "\r\nx\r\n"},
        {"letter case counts", "a", "D A\n  F y\n", "\r\nA\\y\r\n"},
        {"a subfolder with files between two files", "",
         "D A\n  F x\n  D S\n    D T\n      F y\n  F z\n",
         "\r\nA\\x\r\n\r\nA\\S\\T\\y\r\n\r\nA\\z\r\n"},
        {"folders without files between two files", "", "F x\nD E\nD S\n  D T\nF z\n",
         "x\r\nz\r\n"},
        {"only folders", "", "D A\n  D B\nD C\n", ""},
        {"nothing below the root", "", "", ""},
    };
    for (const Case& c : cases) {
        std::string lastFolder = c.lastFolder;
        EXPECT_EQ(Export(c.description, lastFolder), c.expected) << c.name;
    }
}

TEST(TextExport, MarksStatusFlagsAndWritesNameBytesAsStored) {
    // Only strike exactly 1 and the 0x80 attribute bit mark a line; strike 2 or 255 and attr 0x7f
    // do not. With both set, the line gets two stars.
    EXPECT_EQ(Export("F a strike=1\nF b strike=2\nF c attr=0x80\nF d attr=0x80 strike=1\n"
                     "F e attr=0x7f strike=255\n"),
              "*a\r\nb\r\n*c\r\n**d\r\ne\r\n");
    // Name bytes go out as the list stores them, with no decoding applied.
    EXPECT_EQ(Export("D Фото\n  F \"отпуск 1.jpg\"\n"),
              "\r\n" + test::Enc("Фото") + "\\" + test::Enc("отпуск 1.jpg") + "\r\n");
}

TEST(TextExport, AnyKindButAFolderIsAFileWhoseChildrenAreNotVisited) {
    // An X or L entry is written like a file, and its children are skipped.
    EXPECT_EQ(Export("X odd\n  F inside\nF after\n"), "odd\r\nafter\r\n");
    EXPECT_EQ(Export("D A\n  L link\n    F inside\n"), "\r\nA\\link\r\n");
}

TEST(TextExport, TheFolderOfTheLastLineCarriesOverToTheNextExport) {
    std::string lastFolder;
    Export(WorkedExample, lastFolder);
    // This export's only file is in Docs\Old, which becomes lastFolder. The next export therefore
    // starts in the same folder and writes no blank line first.
    Export("D Docs\n  D Old\n    F x\n", lastFolder);
    EXPECT_EQ(lastFolder, "Docs\\Old");
    EXPECT_EQ(Export("D Docs\n  D Old\n    F y\n", lastFolder), "Docs\\Old\\y\r\n");
}

TEST(TextExport, ADeepChainIsWalkedWithoutRecursion) {
    mkdk::ListBuilder builder;
    auto folder = builder.Root();
    for (int depth = 0; depth < 100'000; ++depth)
        folder = builder.Folder(folder, "d");
    builder.File(folder, "f");
    const auto document = test::Load(builder);
    MemoryOutput out;
    std::string lastFolder;
    ASSERT_EQ(WriteTextLines(document->Root()->Children, out, lastFolder, nullptr),
              ExportCode::Done);
    // 2 bytes of blank line, since the file's folder is not the empty lastFolder, then 200,001
    // bytes of path and 2 of CRLF.
    ASSERT_EQ(out.Bytes.size(), 2 + 100'000 * 2 + 1 + 2);
    EXPECT_EQ(std::string(out.Bytes.end() - 6, out.Bytes.end()), "\\d\\f\r\n");
}

// Accepts `room` bytes, then fails every write, like a disk that fills up.
struct FillingOutput : DataOutput {
    std::size_t room;
    std::size_t writes = 0;
    std::string Bytes;
    explicit FillingOutput(std::size_t bytes) : room(bytes) {}
    bool Write(const void* bytes, std::size_t size) override {
        ++writes;
        // A write larger than the room left fails whole and appends nothing, so room never drops
        // below zero.
        if (size > room)
            return false;
        Bytes.append(static_cast<const char*>(bytes), size);
        room -= size;
        return true;
    }
};

TEST(TextExport, StopsAtTheFirstWriteThatFails) {
    const auto document = test::LoadDescription("F a\nF b\nF c\nF d\n");
    FillingOutput out(5);
    std::string lastFolder;
    EXPECT_EQ(WriteTextLines(document->Root()->Children, out, lastFolder, nullptr),
              ExportCode::WriteFailed);
    // Of 5 bytes of room, 'a\r\n' takes 3. 'b\r\n' needs 3 more and fails, and no third write
    // follows, so each line goes out in one write.
    EXPECT_EQ(out.Bytes, "a\r\n");
    EXPECT_EQ(out.writes, 2u);
}

class ExportToFile : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string path = dir / "out.txt";
    std::unique_ptr<ListDocument> document = test::LoadDescription(WorkedExample);
    std::string lastFolder;
    LocaleTexts texts;
    void SetUp() override { BuildInterfaceTexts(texts, "eng"); }
};

TEST_F(ExportToFile, ReplacesAnExistingFileWithTheExport) {
    // A 100,000-byte file is there first. The result must be exactly the export, with none of the
    // old bytes left past its end.
    test::WriteBytes(path, std::vector<std::uint8_t>(100'000, 'x'));
    const Result<ExportCode> result =
        ExportTextFile(*document->Root(), path, {}, lastFolder, nullptr);
    EXPECT_EQ(result.Code, ExportCode::Done) << result.Detail;
    EXPECT_EQ(test::ReadText(path),
              "\r\nDocs\\a.txt\r\n\r\n*Docs\\Old\\b.doc\r\n\r\n*c.bin\r\n**d\r\n");
    // A finished export has no message to show.
    EXPECT_EQ(ExportMessage(texts, result, path), "");
}

TEST_F(ExportToFile, ACancelledExportKeepsTheLinesWrittenSoFar) {
    ProgressRun run;
    struct ClosingWindow : ProgressRun::Bar {
        ProgressRun* run;
        void ShowPosition(int percent) override {
            // Seven entries: step 5 reaches 5/7, about 71%, the first at or above 70; step 4 was
            // about 57%.
            if (percent >= 70)
                run->RequestCancel();
        }
    } window;
    window.run = &run;
    // Seven entries below the root; the step for the fifth, c.bin, cancels.
    run.Start(ProgressKindExport, static_cast<std::int64_t>(CountNodesBelow(*document->Root())),
              &window);
    const Result<ExportCode> result = ExportTextFile(*document->Root(), path, {}, lastFolder, &run);
    EXPECT_EQ(result.Code, ExportCode::Cancelled);
    // c.bin's step cancels before its line is written, so only the lines for a.txt and b.doc stay;
    // a cancel shows no message.
    EXPECT_EQ(test::ReadText(path), "\r\nDocs\\a.txt\r\n\r\n*Docs\\Old\\b.doc\r\n");
    EXPECT_EQ(ExportMessage(texts, result, path), "");
}

TEST_F(ExportToFile, CountsTheFileLinesItWrites) {
    struct Case {
        const char* name;
        const char* description;
        std::uint64_t files;
        std::size_t bytes;
    };
    // 48 bytes: 2 + 12 for Docs\a.txt, 2 + 17 for *Docs\Old\b.doc, 2 + 8 for *c.bin and 5 for **d.
    // A list of folders only makes an empty file, and A\B\f takes a blank line plus 7 bytes.
    const Case cases[] = {
        {"the worked example", WorkedExample, 4, 48},
        {"folders only: an empty file", "D Empty\n  D Deeper\nD Other\n", 0, 0},
        {"a file deep below empty folders", "D A\n  D B\n    F f\nD C\n", 1, 9},
    };
    for (const Case& c : cases) {
        lastFolder.clear();
        const auto described = test::LoadDescription(c.description);
        std::uint64_t files = 0;
        const Result<ExportCode> result =
            ExportTextFile(*described->Root(), path, {}, lastFolder, nullptr, &files);
        EXPECT_EQ(result.Code, ExportCode::Done) << c.name;
        EXPECT_EQ(files, c.files) << c.name;
        EXPECT_EQ(test::ReadBytes(path).size(), c.bytes) << c.name;
    }

    // A cancelled export counts the lines it wrote before it stopped.
    struct StopAtThird : ProgressSink {
        int steps = 0;
        void Step() override { ++steps; }
        // The steps go Docs, a.txt, Old. The check after Old's step cancels, after a.txt was
        // already written.
        bool CancelRequested() const override { return steps >= 3; }
    } stop;
    lastFolder.clear();
    std::uint64_t files = 0;
    const Result<ExportCode> cancelled =
        ExportTextFile(*document->Root(), path, {}, lastFolder, &stop, &files);
    EXPECT_EQ(cancelled.Code, ExportCode::Cancelled);
    EXPECT_EQ(files, 1u) << "Docs\\a.txt only";
}

TEST_F(ExportToFile, AFileThatCannotBeCreatedIsReported) {
    const std::string missing = dir / "no/such/folder/out.txt";
    const Result<ExportCode> result =
        ExportTextFile(*document->Root(), missing, {}, lastFolder, nullptr);
    EXPECT_EQ(result.Code, ExportCode::CreateFailed);
    EXPECT_FALSE(result.Detail.empty());
    // A create failure shows the bare message, without the path.
    EXPECT_EQ(ExportMessage(texts, result, missing), "Error in creating file!");
}

TEST_F(ExportToFile, AWriteThatFailsHalfwayIsReportedWithTheFilesName) {
    const Result<ExportCode> full =
        ExportTextFile(*document->Root(), "/dev/full", {}, lastFolder, nullptr);
    EXPECT_EQ(full.Code, ExportCode::WriteFailed);
    EXPECT_FALSE(full.Detail.empty());
    EXPECT_EQ(ExportMessage(texts, full, "/dev/full"), "Error in creating file! - /dev/full");

    // The file removed while the export runs: nothing is left to show for it.
    struct RemovingSink : ProgressSink {
        std::string path;
        int steps = 0;
        void Step() override {
            // The file is unlinked during the second step, while the export is still writing it.
            if (++steps == 2)
                ::unlink(path.c_str());
        }
        bool CancelRequested() const override { return false; }
    } removing;
    removing.path = path;
    const Result<ExportCode> removed =
        ExportTextFile(*document->Root(), path, {}, lastFolder, &removing);
    EXPECT_EQ(removed.Code, ExportCode::WriteFailed);
    EXPECT_EQ(ExportMessage(texts, removed, path), "Error in creating file! - " + path);
}

TEST(ExportNames, ProposedAndChosenNames) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The default name is the list's file name without its directory, with its last extension
    // replaced by .txt. A name that is only '.dk' keeps it and gets .txt added.
    for (const Case& c : {Case{"backup.dk", "backup.txt"}, Case{"my.list.dk", "my.list.txt"},
                          Case{"/home/u/lists.d/photos.dk", "photos.txt"},
                          Case{"noextension", "noextension.txt"}, Case{".dk", ".dk.txt"}})
        EXPECT_EQ(DefaultExportName(c.in), c.out) << c.in;
    // A chosen name gets .txt only when its last component has no dot. Dots in folder names don't
    // count, and 'out.' stays as typed.
    for (const Case& c : {Case{"out", "out.txt"}, Case{"out.csv", "out.csv"}, Case{"out.", "out."},
                          Case{"/home/u/a.b/out", "/home/u/a.b/out.txt"},
                          Case{"/home/u/a.b/out.txt", "/home/u/a.b/out.txt"}})
        EXPECT_EQ(ExportFileName(c.in), c.out) << c.in;
}

} // namespace
} // namespace dk

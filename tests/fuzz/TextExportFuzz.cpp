#include "TextExportFuzz.h"
#include "FuzzWorkspace.h"
#include "InputParts.h"

#include "output/PrintLayout.h"
#include "output/TextExport.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace dk::fuzz {
namespace {

bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// Two bytes at a time from the settings part; zeros once it runs out.
class SettingsReader {
public:
    explicit SettingsReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    unsigned Next() {
        unsigned value = 0;
        for (int i = 0; i < 2; ++i, ++at_)
            value = value << 8 | (at_ < bytes_.size() ? bytes_[at_] : 0u);
        return value;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

struct Settings {
    int LineHeight = 0;
    PageSize Page;
    std::array<int, 8> Widths{}; // of a character, by its first byte
    int VisibleWidth = 0;
    std::size_t WriteBudget = 0; // bytes an output takes before its writes fail
    std::int64_t CancelAt = 0;   // the progress step at which the user cancels
    std::size_t Codec = 0;       // of Codecs
};

const char* const Codecs[] = {DefaultEncoding, "UTF-8", "SHIFT_JIS", "CP866"};

// Pages as tall as a printer's, at least three lines and the margins: on a
// smaller one the footer cannot be kept clear. Widths may leave no room.
Settings ReadSettings(std::span<const std::uint8_t> bytes) {
    SettingsReader in(bytes);
    Settings settings;
    settings.LineHeight = 1 + static_cast<int>(in.Next() % 400);
    settings.Page.Width = static_cast<int>(in.Next() % 5000);
    settings.Page.Height =
        3 * settings.LineHeight + 3 * PrintMargin + static_cast<int>(in.Next() % 8000);
    for (int& width : settings.Widths)
        width = static_cast<int>(in.Next() % 41);
    settings.VisibleWidth = static_cast<int>(in.Next() % 3000) - 100;
    settings.WriteBudget = in.Next();
    settings.CancelAt = in.Next() % 64;
    settings.Codec = in.Next() % std::size(Codecs);
    return settings;
}

// Two bytes to each setting in the order ReadSettings takes them.
// clang-format off
constexpr std::uint8_t DefaultSettings[] = {
    0, 49,                              // lines 50 pixels high
    9, 96, 11, 214,                     // an A4 page at 300 dpi
    0, 20, 0, 10, 0, 25, 0, 30, 0, 8, 0, 12, 0, 0, 0, 35, // character widths
    3, 132,                             // VisibleBytes across 800 pixels
    0, 200,                             // writes fail after 200 bytes
    0, 30,                              // the user cancels at step 30
    0, 0,                               // Windows-1251
};
// clang-format on

// Widths that grow with the text, as a font's do: each character's comes
// from its first byte, and may be nothing.
class FakeMeasurer final : public PrintMeasurer {
public:
    explicit FakeMeasurer(const Settings& settings) : settings_(settings) {}
    int TextWidth(std::string_view text) override {
        int width = 0;
        for (const char byte : text)
            if (StartsCharacter(byte))
                width += settings_.Widths[static_cast<unsigned char>(byte) % 8];
        return width;
    }
    int TextHeight(std::string_view) override { return settings_.LineHeight; }

private:
    const Settings& settings_;
};

// Takes writes until `budget` bytes are used; then every write fails whole.
class FailingOutput final : public DataOutput {
public:
    explicit FailingOutput(std::size_t budget) : budget_(budget) {}
    bool Write(const void* bytes, std::size_t size) override {
        if (failed_ || size > budget_ - Bytes.size())
            return !(failed_ = true);
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        Bytes.insert(Bytes.end(), first, first + size);
        return true;
    }
    std::vector<std::uint8_t> Bytes;

private:
    std::size_t budget_;
    bool failed_ = false;
};

class CancellingProgress final : public ProgressSink {
public:
    explicit CancellingProgress(std::int64_t at) : at_(at) {}
    void Step() override { ++steps_; }
    bool CancelRequested() const override { return steps_ >= at_; }

private:
    std::int64_t at_;
    std::int64_t steps_ = 0;
};

struct FileEntry {
    std::size_t Step; // 1 + the entries walked before it, folders too
    std::string Folder;
    const NodeRecord* Record;
};

struct Walked {
    std::vector<FileEntry> Files;
    std::size_t Entries = 0;
};

// The files the export and the print walk to, found here with a stack of
// entries and folder paths of its own.
Walked FilesReached(std::span<ListNode* const> entries) {
    struct Pending {
        const ListNode* node;
        std::string folder;
    };
    std::vector<Pending> pending;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        pending.push_back({*entry, ""});
    Walked walked;
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        const NodeRecord& record = *next.node->Record;
        ++walked.Entries;
        if (record.Kind() != KindFolder) {
            walked.Files.push_back({walked.Entries, next.folder, &record});
            continue;
        }
        std::string folder = next.folder.empty() ? std::string(record.Name())
                                                 : next.folder + "\\" + std::string(record.Name());
        for (auto child = next.node->Children.rbegin(); child != next.node->Children.rend();
             ++child)
            pending.push_back({*child, folder});
    }
    return walked;
}

std::string PathOf(const FileEntry& file) {
    return file.Folder.empty() ? std::string(file.Record->Name())
                               : file.Folder + "\\" + std::string(file.Record->Name());
}

// The export of the first `count` files as the export promises it: Name bytes
// as stored, so a name holding CR or LF breaks its line for a reader, and
// only there.
std::string ExpectedExport(const std::vector<FileEntry>& files, std::size_t count) {
    std::string text, folder;
    for (std::size_t i = 0; i < count; ++i) {
        if (files[i].Folder != folder)
            text += "\r\n";
        folder = files[i].Folder;
        text += std::string(files[i].Record->StrikeOut() == 1, '*') +
                std::string(files[i].Record->IsDamaged(), '*') + PathOf(files[i]) + "\r\n";
    }
    return text;
}

std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::string CheckExport(std::span<ListNode* const> entries, const Walked& walked,
                        const Settings& settings) {
    const std::vector<FileEntry>& files = walked.Files;
    const std::string all = ExpectedExport(files, files.size());
    MemoryOutput whole;
    std::string lastFolder;
    std::uint64_t written = 0;
    if (WriteTextLines(entries, whole, lastFolder, nullptr, &written) != ExportCode::Done)
        return "an export into memory does not finish";
    if (written != files.size() || AsText(whole.Bytes) != all)
        return "the export has " + std::to_string(written) + " lines for " +
               std::to_string(files.size()) + " files, or other lines than theirs";
    if (lastFolder != (files.empty() ? std::string() : files.back().Folder))
        return "the export leaves another folder than its last line's";

    // A failing write keeps the lines before it; the user's cancel, the lines
    // of the files walked before it.
    std::size_t fit = 0;
    while (fit < files.size() && ExpectedExport(files, fit + 1).size() <= settings.WriteBudget)
        ++fit;
    FailingOutput failing(settings.WriteBudget);
    lastFolder.clear();
    written = 0;
    const ExportCode failed = WriteTextLines(entries, failing, lastFolder, nullptr, &written);
    if (failed != (fit < files.size() ? ExportCode::WriteFailed : ExportCode::Done) ||
        written != fit || AsText(failing.Bytes) != ExpectedExport(files, fit))
        return "an export whose writes fail after " + std::to_string(settings.WriteBudget) +
               " bytes keeps " + std::to_string(written) + " lines, not the " +
               std::to_string(fit) + " that fit";

    // The walk asks after each step, so it stops at step CancelAt, or the
    // first.
    const auto cancelStep = static_cast<std::size_t>(std::max<std::int64_t>(settings.CancelAt, 1));
    std::size_t before = 0;
    while (before < files.size() && files[before].Step < cancelStep)
        ++before;
    CancellingProgress progress(settings.CancelAt);
    MemoryOutput cancelled;
    lastFolder.clear();
    written = 0;
    const ExportCode stopped = WriteTextLines(entries, cancelled, lastFolder, &progress, &written);
    if (written != before || AsText(cancelled.Bytes) != ExpectedExport(files, before) ||
        stopped != (cancelStep <= walked.Entries ? ExportCode::Cancelled : ExportCode::Done))
        return "an export cancelled at step " + std::to_string(settings.CancelAt) + " keeps " +
               std::to_string(written) + " lines, not " + std::to_string(before);
    return {};
}

std::size_t Characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

// The first `count` characters of a UTF-8 text.
std::string_view Prefix(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at)
        if (StartsCharacter(text[at]) && seen++ == count)
            break;
    return text.substr(0, at);
}

// The print shows the same files as the export, by path, decoded.
std::string CheckPrintLines(std::span<ListNode* const> entries, const Walked& walked,
                            const TextCodec& codec, std::vector<std::string>& lines) {
    if (!CollectPrintLines(entries, lines, &codec).Done())
        return "collecting the print lines of a small list fails";
    if (lines.size() != walked.Files.size())
        return "the print has " + std::to_string(lines.size()) + " lines for " +
               std::to_string(walked.Files.size()) + " files";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const FileEntry& file = walked.Files[i];
        if (lines[i] != codec.Decode(std::string(file.Record->IsDamaged(), '*') + PathOf(file)))
            return "print line " + std::to_string(i) + " is not the path of its file";
    }
    return {};
}

// A line too wide is split once: the head keeps all but the last n
// characters, n even and as small as lets the head fit; with no such head the
// whole line goes below an empty one.
std::string CheckSplit(std::string_view line, std::string_view head, int limit,
                       PrintMeasurer& measure) {
    if (!head.empty() && head.size() < line.size() && !StartsCharacter(line[head.size()]))
        return "splits inside a character";
    const std::size_t length = Characters(line);
    const std::size_t tail = length - Characters(head);
    if (!head.empty()) {
        if (measure.TextWidth(head) > limit || tail % 2 != 0)
            return "keeps a head that does not fit, or an odd tail";
        if (tail >= 4 && measure.TextWidth(Prefix(line, length - tail + 2)) <= limit)
            return "moves more characters below than it must";
        return {};
    }
    // The shortest head there could be, with the longest even tail.
    const std::size_t longest = length < 3 ? 0 : (length - 1) / 2 * 2;
    if (limit >= 0 && longest > 0 && measure.TextWidth(Prefix(line, length - longest)) <= limit)
        return "moves the whole line below though a head would fit";
    return {};
}

// Every line once, in order, on the lines of its page from the top margin
// down, both parts of a split line on one page, a new page only when the last
// one is full, nothing reaching into the footer.
std::string CheckLayout(const std::vector<std::string>& lines, const Settings& settings,
                        PrintMeasurer& measure) {
    const FooterPage footer = PlaceFooter(settings.Page, settings.LineHeight);
    if (footer.FooterY < 0 || footer.FooterY + settings.LineHeight > settings.Page.Height ||
        footer.Body.Width != settings.Page.Width)
        return "the footer lies off the page";
    const std::vector<PrintPage> pages = LayoutPrintPages(lines, footer.Body, measure);
    const int limit = footer.Body.Width - 2 * PrintMargin;
    const int bottom = footer.Body.Height - 2 * PrintMargin;
    if (pages.empty())
        return "the print has no page";
    std::size_t line = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const PrintPage& page = pages[p];
        const std::string where = "page " + std::to_string(p) + " ";
        if (page.empty() && !lines.empty())
            return where + "is empty";
        int y = PrintMargin;
        for (std::size_t d = 0; d < page.size(); ++line) {
            if (line == lines.size())
                return where + "holds more than the lines";
            if (d > 0 && y > bottom)
                return where + "goes on past its bottom with line " + std::to_string(line);
            const std::string& text = lines[line];
            const std::size_t parts = measure.TextWidth(text) <= limit ? 1 : 2;
            if (d + parts > page.size())
                return where + "holds part of line " + std::to_string(line);
            std::string drawn;
            for (std::size_t k = 0; k < parts; ++k, y += settings.LineHeight) {
                const PrintDraw& draw = page[d + k];
                if (draw.X != PrintMargin || draw.Y != y)
                    return where + "puts line " + std::to_string(line) + " out of its place";
                if (draw.Y + settings.LineHeight > footer.FooterY)
                    return where + "puts line " + std::to_string(line) + " into the footer";
                drawn += draw.Text;
            }
            if (drawn != text)
                return where + "draws line " + std::to_string(line) + " as another text";
            if (parts == 2) {
                const std::string split = CheckSplit(text, page[d].Text, limit, measure);
                if (!split.empty())
                    return where + "line " + std::to_string(line) + ": " + split;
            }
            d += parts;
        }
        if (p + 1 < pages.size() && y <= bottom)
            return where + "ends with room left";
    }
    if (line != lines.size())
        return "the pages hold " + std::to_string(line) + " of " + std::to_string(lines.size()) +
               " lines";
    return {};
}

// A character starts at the width of the text before it; VisibleBytes keeps
// those that start within the width, whole.
std::string CheckVisible(const std::vector<std::string>& lines, int width, PrintMeasurer& measure) {
    for (const std::string& text : lines) {
        const std::size_t visible = VisibleBytes(text, width, measure);
        const std::string_view kept = std::string_view(text).substr(0, visible);
        if (visible > text.size() || (visible < text.size() && !StartsCharacter(text[visible])))
            return "VisibleBytes cuts inside a character";
        if (!kept.empty() && measure.TextWidth(Prefix(kept, Characters(kept) - 1)) > width)
            return "VisibleBytes keeps a character that starts past " + std::to_string(width);
        if (visible < text.size() && measure.TextWidth(kept) <= width)
            return "VisibleBytes drops a character that starts within " + std::to_string(width);
    }
    return {};
}

FuzzOutcome Run(const std::uint8_t* data, std::size_t size) {
    const InputParts parts = SplitInput(data, size);
    const Settings settings = ReadSettings(parts.Second.value_or(DefaultSettings));
    const auto codec = TextCodec::Create(Codecs[settings.Codec]);
    OpenList list;
    const auto opened = OpenListData(list, parts.First, "list.dk");
    if (!opened)
        return {false, "cannot pack the list"};
    if (!opened->Done())
        return {};
    if (!codec)
        return {true, "a code page the list may be in is unknown"};
    const std::span<ListNode* const> entries = list.Root()->Children;
    const Walked walked = FilesReached(entries);
    FuzzOutcome outcome{true, CheckExport(entries, walked, settings)};
    std::vector<std::string> lines;
    if (outcome.Finding.empty())
        outcome.Finding = CheckPrintLines(entries, walked, *codec, lines);
    FakeMeasurer measure(settings);
    if (outcome.Finding.empty())
        outcome.Finding = CheckLayout(lines, settings, measure);
    if (outcome.Finding.empty())
        outcome.Finding = CheckVisible(lines, settings.VisibleWidth, measure);
    return outcome;
}

} // namespace

FuzzOutcome FuzzTextExport(const std::uint8_t* data, std::size_t size) {
    FuzzOutcome outcome = Run(data, size);
    Space().Clear();
    return outcome;
}

} // namespace dk::fuzz

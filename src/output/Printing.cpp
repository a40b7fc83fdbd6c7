#include "output/Printing.h"

#include "output/PrintLayout.h"
#include "texts/LocaleTexts.h"

#include <QFontMetrics>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace dk {
namespace {

class PrinterMeasurer : public PrintMeasurer {
public:
    explicit PrinterMeasurer(const QFontMetrics& metrics) : metrics_(metrics) {}
    int TextWidth(std::string_view text) override {
        return metrics_.horizontalAdvance(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    int TextHeight(std::string_view) override { return metrics_.height(); }

private:
    QFontMetrics metrics_;
};

// The pages (from 0) in the order they go to the printer: those of the
// chosen range, first to last or last to first, as many times over as the
// printer does not make the copies itself.
std::vector<std::size_t> PageSequence(const QPrinter& printer, std::size_t pageCount) {
    const QPageRanges ranges =
        printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    std::vector<std::size_t> chosen;
    for (std::size_t page = 0; page < pageCount; ++page)
        if (ranges.isEmpty() || ranges.contains(static_cast<int>(page) + 1))
            chosen.push_back(page);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(chosen.begin(), chosen.end());
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    std::vector<std::size_t> sequence;
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            sequence.insert(sequence.end(), chosen.begin(), chosen.end());
    } else {
        for (const std::size_t page : chosen)
            sequence.insert(sequence.end(), static_cast<std::size_t>(copies), page);
    }
    return sequence;
}

} // namespace

bool PrintToNamedFile(QPrinter& printer) {
    const QString pdf = qEnvironmentVariable("DORVIK_PRINT_TO");
    if (pdf.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
}

Result<PrintCode> PrintLines(QPrinter& printer, const std::vector<std::string>& lines,
                             const PrintFooter& footer, ProgressSink* progress,
                             const std::function<void()>& beforePrinting) {
    // Only the face is chosen; the size is the 8 points lists have always been
    // printed in. The font system substitutes a serif face of the same metrics
    // where Times New Roman is not installed.
    QFont font("Times New Roman", 8);
    font.setStyleHint(QFont::Serif);
    // Measured on the printer before its document begins, so a print the user
    // stops while it is laid out leaves nothing behind.
    const QFontMetrics metrics(font, &printer);
    PrinterMeasurer measurer(metrics);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const FooterPage footed = PlaceFooter({page.width(), page.height()}, metrics.height());
    const std::vector<PrintPage> pages = LayoutPrintPages(lines, footed.Body, measurer, progress);
    if (progress && progress->CancelRequested())
        return Result<PrintCode>::Failed(PrintCode::Cancelled);
    const std::vector<std::size_t> sequence = PageSequence(printer, pages.size());
    // A range beyond the last page leaves nothing to print, not a blank sheet.
    if (sequence.empty())
        return {};
    if (beforePrinting)
        beforePrinting();

    QPainter painter;
    if (!painter.begin(&printer))
        return Result<PrintCode>::Failed(PrintCode::CannotStart);
    painter.setFont(font);
    // A tail may run far past the page; only what reaches the paper is drawn,
    // so a hostile list's lines of megabytes print as fast as short ones.
    // Short texts are drawn whole: measuring them would cost more than it saves.
    constexpr std::size_t clipAbove = 256;
    const QString pageCount = QString::number(pages.size());
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (i > 0)
            printer.newPage();
        const std::size_t at = sequence[i];
        for (const PrintDraw& draw : pages[at]) {
            std::string_view text = draw.Text;
            if (text.size() > clipAbove)
                text = text.substr(0, VisibleBytes(text, page.width() - draw.X, measurer));
            // Positions are the tops of the lines; Qt draws text on its baseline.
            painter.drawText(draw.X, draw.Y + metrics.ascent(),
                             QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        }
        // The number at the right edge of the lines, the name in what room
        // is left, cut in its middle when it does not fit.
        const QString number = footer.PageText.arg(QString::number(at + 1), pageCount);
        const int numberWidth = metrics.horizontalAdvance(number);
        const int right = page.width() - PrintMargin;
        const int baseline = footed.FooterY + metrics.ascent();
        painter.drawText(right - numberWidth, baseline, number);
        const int nameRoom = right - numberWidth - PrintMargin - metrics.averageCharWidth() * 4;
        painter.drawText(PrintMargin, baseline,
                         metrics.elidedText(footer.Name, Qt::ElideMiddle, std::max(0, nameRoom)));
    }
    painter.end();
    return {};
}

QString PrintFailureText(const LocaleTexts& texts, const Result<PrintCode>& printed) {
    switch (printed.Code) {
    case PrintCode::Done:
    case PrintCode::Cancelled:
        return {};
    case PrintCode::CannotStart:
        return QString::fromStdString(texts.Note(note::PrinterCannotStart));
    }
    return {};
}

} // namespace dk

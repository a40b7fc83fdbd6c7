/*
 * Fills the status bar's three labels (entries shown or search hits, the selection, and the list's
 * marks) and builds the window title. Show keeps the mark totals of the last counted root and
 * recounts only for another root or after MarksChanged. The shown and selected totals are computed
 * on every call.
 */
#include "app/WindowStatus.h"

#include "list/ListPaths.h"
#include "texts/SizeTexts.h"
#include "texts/UserPrompts.h"

#include <QFile>

#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <utility>

namespace dk {
namespace {

// The note takes the count first, grouped as the locale writes numbers, and the short size second.
QString Counted(const LocaleTexts& texts, std::int32_t note, const EntryTotals& totals) {
    return QString::fromStdString(texts.Note(note))
        .arg(QLocale().toString(static_cast<qulonglong>(totals.Count)),
             ShortSizeText(totals.Bytes));
}

QLabel* Field(QStatusBar& bar, const char* name) {
    auto* label = new QLabel(&bar);
    label->setObjectName(name);
    label->setContentsMargins(4, 0, 4, 0);
    bar.addWidget(label);
    return label;
}

} // namespace

WindowStatus::WindowStatus(QStatusBar& bar)
    : shown_(Field(bar, "shownStatus")), selected_(Field(bar, "selectionStatus")),
      marksLabel_(Field(bar, "marksStatus")) {}

void WindowStatus::Show(const LocaleTexts& texts, const OpenList& list, const ShownList& shown,
                        const std::vector<std::size_t>& selectedRows) {
    // std::exchange clears the flag as it reads it. When the root differs, the exchange is
    // skipped, so a pending MarksChanged still causes one more recount on the next call.
    if (list.Root() != marksCounted_ || std::exchange(marksChanged_, false)) {
        marksCounted_ = list.Root();
        marks_ = ListMarkTotals(list.Root());
    }
    StatusFigures figures;
    figures.Listed = shown.HasEntries;
    figures.SearchMode = shown.HasEntries && shown.SearchMode;
    figures.Shown = ShownTotals(shown);
    figures.Selected = SelectedTotals(shown, selectedRows);
    figures.Marks = marks_;
    ShowFigures(texts, figures);
}

QString ListWindowTitle(const OpenList& list) {
    const std::string& path = list.Path();
    if (!list.Root() || path.empty())
        return ApplicationTitle;
    return QFile::decodeName(QByteArray::fromStdString(FileNameOf(path))) +
           QStringLiteral("[*] — ") + ApplicationTitle;
}

void WindowStatus::ShowFigures(const LocaleTexts& texts, const StatusFigures& figures) {
    QString shown;
    // A search with no hits says so; otherwise the hits are counted without a size, unlike listed
    // entries.
    if (figures.SearchMode)
        shown = figures.Shown.Count == 0
                    ? QString::fromStdString(texts.Note(note::NothingFound))
                    : QString::fromStdString(texts.Note(note::FoundEntries))
                          .arg(QLocale().toString(static_cast<qulonglong>(figures.Shown.Count)));
    else if (figures.Listed)
        shown = Counted(texts, note::ShownEntries, figures.Shown);
    shown_->setText(shown);
    selected_->setText(figures.Selected.Count == 0
                           ? QString()
                           : Counted(texts, note::SelectedEntries, figures.Selected));
    // A mark kind with no entries is left out, and two kinds are joined by three spaces.
    QStringList marks;
    if (figures.Marks.Needed.Count != 0)
        marks << Counted(texts, note::NeededEntries, figures.Marks.Needed);
    if (figures.Marks.NotNeeded.Count != 0)
        marks << Counted(texts, note::NotNeededEntries, figures.Marks.NotNeeded);
    marksLabel_->setText(marks.join(QStringLiteral("   ")));
}

} // namespace dk

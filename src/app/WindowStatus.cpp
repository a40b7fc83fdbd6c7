#include "app/WindowStatus.h"

#include "texts/SizeTexts.h"

#include <QLabel>
#include <QLocale>
#include <QStatusBar>

namespace dk {
namespace {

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
      marks_(Field(bar, "marksStatus")) {}

void WindowStatus::Show(const LocaleTexts& texts, const StatusFigures& figures) {
    QString shown;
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
    QStringList marks;
    if (figures.Marks.Needed.Count != 0)
        marks << Counted(texts, note::NeededEntries, figures.Marks.Needed);
    if (figures.Marks.NotNeeded.Count != 0)
        marks << Counted(texts, note::NotNeededEntries, figures.Marks.NotNeeded);
    marks_->setText(marks.join(QStringLiteral("   ")));
}

} // namespace dk

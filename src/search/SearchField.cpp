/*
 * A search bar made of a clearable line edit beside a red plain-text label. User edits and
 * clearing go out as Typed. Enter, Return and Down go out as ToResults instead of reaching the
 * edit. The label is shown only while it holds a problem.
 */
#include "search/SearchField.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace dk {

SearchField::SearchField(QWidget* parent) : QWidget(parent) {
    setObjectName("searchFieldBar");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(6);
    edit_ = new QLineEdit(this);
    edit_->setObjectName("searchField");
    edit_->setClearButtonEnabled(true);
    // The edit takes three parts of the width to the label's two.
    layout->addWidget(edit_, 3);
    problem_ = new QLabel(this);
    problem_->setObjectName("searchProblem");
    QPalette palette = problem_->palette();
    palette.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
    problem_->setPalette(palette);
    problem_->setTextFormat(Qt::PlainText);
    problem_->hide();
    layout->addWidget(problem_, 2);
    connect(edit_, &QLineEdit::textEdited, this, &SearchField::Typed);
    // The clear button changes the text without an edit.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Only an emptied text is passed on here; other changes arrive through textEdited.
        if (text.isEmpty())
            emit Typed(text);
    });
    // Lets eventFilter see the edit's key presses before the edit handles them.
    edit_->installEventFilter(this);
}

void SearchField::ShowProblem(const QString& problem) {
    problem_->setText(problem);
    problem_->setToolTip(problem);
    problem_->setVisible(!problem.isEmpty());
}

QString SearchField::Problem() const {
    // A hidden label counts as no problem, whatever text it still holds.
    return problem_->isVisible() ? problem_->text() : QString();
}

void SearchField::TakeFocus() {
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
}

bool SearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            emit ToResults();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace dk

#pragma once

#include <QLineEdit>
#include <QWidget>

class QLabel;

namespace dk {

// The search field above the detail list: what is typed is searched at every
// keystroke. A query the field cannot read says why right beside it, so a
// filter is never ignored in silence.
class SearchField : public QWidget {
    Q_OBJECT
public:
    explicit SearchField(QWidget* parent = nullptr);

    QString Text() const { return edit_->text(); }
    void SetPrompt(const QString& prompt) { edit_->setPlaceholderText(prompt); }
    // Why the query cannot be read; empty when it can.
    void ShowProblem(const QString& problem);
    QString Problem() const;
    // Ctrl+F: the field takes the keyboard, its text selected to be typed over.
    void TakeFocus();
    QLineEdit& Edit() { return *edit_; }

signals:
    // The text changed by the user.
    void Typed(const QString& text);
    // Enter or the down arrow: the user goes on to the results.
    void ToResults();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    QLabel* problem_;
};

} // namespace dk

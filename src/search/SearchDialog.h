#pragma once

#include "texts/LocaleTexts.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace dk {

// The search dialog: one line for a name mask, Find and Cancel. Created once
// and shown modally; it ends accepted when Find (or Enter) confirms a mask.
class SearchDialog : public QDialog {
    Q_OBJECT

public:
    explicit SearchDialog(const LocaleTexts& texts, QWidget* parent = nullptr);

    // The mask of the last confirmed showing, exactly as typed (blanks kept).
    // A cancelled showing leaves it as it was. The caller encodes it into the
    // list's code page before searching.
    const QString& SearchMask() const { return searchMask_; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void maskEdited();
    void acceptMask();

private:
    void prepareToShow();

    const LocaleTexts& texts_;
    QString searchMask_;

    QLineEdit* maskEdit;
    QPushButton* findButton;
    QPushButton* cancelButton;
};

} // namespace dk

/*
 * A fixed-size modal dialog that asks for one name mask. Each showing refills the field with the
 * last confirmed mask and relabels the controls, the Find button is enabled only while the field
 * holds text, and Find stores the field's text before accepting.
 */
#include "search/SearchDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace dk {

namespace {

QString CaptionText(const LocaleTexts& texts, std::int32_t index) {
    return QString::fromStdString(texts.Caption(index));
}

QPushButton* MakeButton(QWidget* parent, const char* name, QStyle::StandardPixmap glyph, int left,
                        int top) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Both buttons share one fixed 100 by 25 size; the dialog places them by absolute geometry, as
    // it has no layout.
    button->setGeometry(left, top, 100, 25);
    // The style draws the disabled look of the glyph itself.
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setIconSize(QSize(18, 18));
    return button;
}

} // namespace

SearchDialog::SearchDialog(const LocaleTexts& texts, QWidget* parent)
    : QDialog(parent), texts_(texts) {
    setObjectName(QStringLiteral("SearchDialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(374, 81);

    maskEdit = new QLineEdit(this);
    maskEdit->setObjectName(QStringLiteral("maskEdit"));
    maskEdit->setGeometry(8, 16, 353, 21);
    connect(maskEdit, &QLineEdit::textChanged, this, &SearchDialog::maskEdited);

    findButton = MakeButton(this, "findButton", QStyle::SP_FileDialogContentsView, 64, 48);
    findButton->setDefault(true);
    // Starts disabled; maskEdited enables it once the field holds text.
    findButton->setEnabled(false);
    connect(findButton, &QPushButton::clicked, this, &SearchDialog::acceptMask);

    cancelButton = MakeButton(this, "cancelButton", QStyle::SP_DialogCancelButton, 215, 48);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog is reused, so every showing reloads the field and the words before Qt shows it.
void SearchDialog::showEvent(QShowEvent* event) {
    prepareToShow();
    QDialog::showEvent(event);
}

void SearchDialog::prepareToShow() {
    // The last mask is offered again, selected so typing replaces it.
    maskEdit->setText(searchMask_);
    maskEdit->selectAll();
    // setText emits textChanged only when the text differs, so the button state is set here
    // directly for a field that already held this mask.
    maskEdited();
    maskEdit->setFocus();
    setWindowTitle(CaptionText(texts_, caption::Find));
    findButton->setText(CaptionText(texts_, caption::Find));
    cancelButton->setText(CaptionText(texts_, caption::Cancel));
}

void SearchDialog::maskEdited() {
    findButton->setEnabled(!maskEdit->text().isEmpty());
}

void SearchDialog::acceptMask() {
    searchMask_ = maskEdit->text();
    accept();
}

} // namespace dk

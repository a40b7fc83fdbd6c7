#include "marks/CommentDialog.h"

#include "texts/UserPrompts.h"

#include "list/ListRecord.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace dk {

namespace {

QString CaptionText(const LocaleTexts& texts, std::int32_t index) {
    return QString::fromStdString(texts.Caption(index));
}

QPushButton* MakeButton(QWidget* parent, const char* name, int left) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 125, 102, 21);
    return button;
}

} // namespace

CommentDialog::CommentDialog(const LocaleTexts& texts, QWidget* parent)
    : QDialog(parent), texts_(texts) {
    setObjectName(QStringLiteral("CommentDialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(358, 148);

    commentEdit = new QPlainTextEdit(this);
    commentEdit->setObjectName(QStringLiteral("commentEdit"));
    commentEdit->setGeometry(0, 0, 358, 121);
    commentEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    commentEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    commentEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    commentEdit->setTabChangesFocus(true);
    connect(commentEdit->document(), &QTextDocument::contentsChange, this,
            &CommentDialog::limitTypedLength);

    applyButton = MakeButton(this, "applyButton", 63);
    connect(applyButton, &QPushButton::clicked, this, &CommentDialog::applyComment);

    cancelButton = MakeButton(this, "cancelButton", 202);
    cancelButton->setDefault(true);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CommentDialog::SetLineJoin(LineJoin join) {
    joinLines_ = std::move(join);
}

void CommentDialog::showEvent(QShowEvent* event) {
    prepareToShow();
    QDialog::showEvent(event);
}

// No button answers Esc here: a half-written comment is not thrown away by a
// stray key. The close box still cancels.
void CommentDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CommentDialog::prepareToShow() {
    QString title = CaptionText(texts_, caption::CommentTitle);
    applyButton->setText(CaptionText(texts_, caption::CommentApply));
    cancelButton->setText(CaptionText(texts_, caption::CommentCancel));

    fillingEdit_ = true;
    commentEdit->setPlainText(commentText_);
    fillingEdit_ = false;
    commentEdit->setFocus();

    if (commentKind_ == KindFile)
        title += CaptionText(texts_, caption::CommentForFile) + u' ' + commentTarget_;
    else if (commentKind_ == KindFolder)
        title += CaptionText(texts_, caption::CommentForFolder) + u' ' + commentTarget_;
    setWindowTitle(title);
}

// Whatever arrives past the limit, typed, pasted or dropped, is taken back
// out of the end of what just arrived.
void CommentDialog::limitTypedLength(int position, int, int added) {
    if (fillingEdit_ || added <= 0)
        return;
    const int length = commentEdit->document()->characterCount() - 1; // less the closing mark
    const int arrivedEnd = std::min(position + added, length);
    const int excess = std::min(length - MaxTypedLength, arrivedEnd - position);
    if (excess <= 0)
        return;
    QTextCursor cursor(commentEdit->document());
    cursor.setPosition(arrivedEnd - excess);
    cursor.setPosition(arrivedEnd, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void CommentDialog::applyComment() {
    QString typed = commentEdit->toPlainText();
    if (typed.isEmpty()) {
        ShowPlainMessage(this, QString::fromStdString(texts_.Message(message::NoComment)));
        reject();
        return;
    }
    typed.replace(u'\n', QStringLiteral("\r\n"));
    commentText_ = joinLines_ ? QString::fromStdString(joinLines_(typed.toStdString())) : typed;
    accept();
}

} // namespace dk

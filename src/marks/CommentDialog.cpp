#include "marks/CommentDialog.h"

#include "marks/CommentRules.h"
#include "texts/UserPrompts.h"

#include "list/ListRecord.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace dk {

namespace {

constexpr int ButtonWidth = 102;
constexpr int ButtonHeight = 21;
constexpr int ApplyLeft = 63;
constexpr int CancelLeft = 202;
// The note line names no more characters than fit on it; Apply names them all.
constexpr std::size_t NamedInNote = 12;

QString CaptionText(const LocaleTexts& texts, std::int32_t index) {
    return QString::fromStdString(texts.Caption(index));
}

QPushButton* MakeButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

CommentDialog::CommentDialog(const LocaleTexts& texts, QWidget* parent)
    : QDialog(parent), texts_(texts), defaultCodec_(TextCodec::Create(DefaultEncoding)) {
    setObjectName(QStringLiteral("CommentDialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    commentEdit = new QPlainTextEdit(this);
    commentEdit->setObjectName(QStringLiteral("commentEdit"));
    commentEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    commentEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    commentEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    commentEdit->setTabChangesFocus(true);
    connect(commentEdit->document(), &QTextDocument::contentsChange, this,
            &CommentDialog::contentsChanged);

    // A line that stays, unlike a tooltip, while the user reads it and types on.
    noteLabel = new QLabel(this);
    noteLabel->setObjectName(QStringLiteral("noteLabel"));
    noteLabel->setTextFormat(Qt::PlainText);
    noteLabel->setWordWrap(true);
    noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    applyButton = MakeButton(this, "applyButton");
    connect(applyButton, &QPushButton::clicked, this, &CommentDialog::applyComment);

    cancelButton = MakeButton(this, "cancelButton");
    cancelButton->setDefault(true);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    layOut(BaseWidth, 0);
}

void CommentDialog::SetLineJoin(LineJoin join) {
    joinLines_ = std::move(join);
}

// Sized before QDialog places it over its parent, so it is placed at the size
// it shows with.
void CommentDialog::setVisible(bool visible) {
    if (visible && !isVisible())
        prepareToShow();
    QDialog::setVisible(visible);
}

// No button answers Esc here: a half-written comment is not thrown away by a
// stray key. The close box still cancels.
void CommentDialog::prepareToShow() {
    applyButton->setText(CaptionText(texts_, caption::CommentApply));
    cancelButton->setText(CaptionText(texts_, caption::CommentCancel));

    fillingEdit_ = true;
    commentEdit->setPlainText(commentText_);
    fillingEdit_ = false;
    commentEdit->setFocus();

    fitTitle();
    showNotes(false);
}

// The title ends with the entry's name, which is what the user checks it for:
// the dialog widens to show it whole, up to the screen's width, and past that
// the middle of the name gives way, keeping its start and its extension.
void CommentDialog::fitTitle() {
    const bool named = commentKind_ == KindFile || commentKind_ == KindFolder;
    const QString lead = QString::fromStdString(
        CommentDialogTitle(texts_.CaptionTexts, texts_.Language, commentKind_, ""));
    QString target = named ? commentTarget_ : QString();

    // The window manager draws the title in a face of its own beside an icon
    // and up to three buttons: measure it bold and leave room for those.
    QFont titleFont = font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    // Title bars use a larger face than the window's 8 points (openbox's
    // cut "Ввод комментарияКом… для файла readme.txt"): a quarter more.
    const auto titleWidth = [&metrics](const QString& text) {
        return metrics.horizontalAdvance(text) * 5 / 4;
    };
    const int beside = 5 * style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QScreen* shownOn = screen();
    const int widest =
        std::max(BaseWidth, shownOn ? shownOn->availableGeometry().width() - frame : BaseWidth);
    const int room = widest - beside - titleWidth(lead);
    if (titleWidth(target) > room)
        target = metrics.elidedText(target, Qt::ElideMiddle, std::max(room * 4 / 5, 0));

    const QString title = lead + target;
    setWindowTitle(title);
    layOut(std::clamp(titleWidth(title) + beside, BaseWidth, widest), 0);
}

// The edit and the buttons as they always were, the note line between them:
// two lines high, more only when a note needs more.
void CommentDialog::layOut(int width, int noteHeight) {
    noteHeight = std::max(noteHeight, 2 * noteLabel->fontMetrics().lineSpacing());
    const int noteTop = EditHeight + 2;
    const int buttonTop = noteTop + noteHeight + 2;
    const int shift = (width - BaseWidth) / 2;
    commentEdit->setGeometry(0, 0, width, EditHeight);
    noteLabel->setGeometry(6, noteTop, width - 12, noteHeight);
    applyButton->setGeometry(ApplyLeft + shift, buttonTop, ButtonWidth, ButtonHeight);
    cancelButton->setGeometry(CancelLeft + shift, buttonTop, ButtonWidth, ButtonHeight);
    setFixedSize(width, buttonTop + ButtonHeight + 2);
}

void CommentDialog::contentsChanged(int position, int, int added) {
    if (fillingEdit_ || cutting_)
        return;
    const bool stopped = added > 0 && keepWithinLimit(position, added);
    showNotes(stopped);
}

// Whatever arrives past the limit, typed, pasted or dropped, is taken back
// out of the end of what just arrived. The limit is the Comment field's bytes
// in the list's code page, so it holds fewer letters of a code page that
// spends several bytes on one. True when something was taken back.
bool CommentDialog::keepWithinLimit(int position, int added) {
    const QString text = commentEdit->toPlainText();
    const int arrivedEnd = std::min(position + added, static_cast<int>(text.size()));
    if (arrivedEnd <= position)
        return false;
    const QString rest = text.left(position) + text.mid(arrivedEnd);
    const std::size_t used = TypedCommentBytes(codec(), rest.toStdString());
    const std::size_t room = used < MaxCommentBytes ? MaxCommentBytes - used : 0;
    const std::u32string arrived = text.mid(position, arrivedEnd - position).toStdU32String();
    const std::size_t kept = TypedCharactersWithin(codec(), arrived, room);
    if (kept == arrived.size())
        return false;
    int keptUnits = 0; // the edit counts UTF-16 units
    for (std::size_t i = 0; i < kept; ++i)
        keptUnits += arrived[i] > 0xFFFF ? 2 : 1;
    QTextCursor cursor(commentEdit->document());
    cursor.setPosition(position + keptUnits);
    cursor.setPosition(arrivedEnd, QTextCursor::KeepAnchor);
    cutting_ = true;
    cursor.removeSelectedText();
    cutting_ = false;
    return true;
}

// What the user must know before Apply: characters the list cannot hold, and
// a comment at its limit.
void CommentDialog::showNotes(bool stoppedAtLimit) {
    const std::string typed = commentEdit->toPlainText().toStdString();
    QStringList lines;
    const std::u32string unheld = codec().Unheld(typed);
    if (!unheld.empty())
        lines << QString::fromStdString(UnheldCharactersNote(texts_, codec(), unheld, NamedInNote));
    if (stoppedAtLimit || TypedCommentBytes(codec(), typed) >= MaxCommentBytes)
        lines << QString::fromStdString(CommentLimitNote(texts_, codec()));
    noteLabel->setText(lines.join(u'\n'));
    const int needed = noteLabel->heightForWidth(noteLabel->width());
    if (needed > noteLabel->height())
        layOut(width(), needed);
}

void CommentDialog::selectFirstOf(const std::u32string& characters) {
    const QString text = commentEdit->toPlainText();
    for (int i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        int length = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        if (characters.find(c) != std::u32string::npos) {
            QTextCursor cursor = commentEdit->textCursor();
            cursor.setPosition(i);
            cursor.setPosition(i + length, QTextCursor::KeepAnchor);
            commentEdit->setTextCursor(cursor);
            break;
        }
        i += length;
    }
    commentEdit->setFocus();
}

void CommentDialog::applyComment() {
    QString typed = commentEdit->toPlainText();
    if (typed.isEmpty()) {
        ShowPlainMessage(this, QString::fromStdString(texts_.Message(message::NoComment)));
        reject();
        return;
    }
    // What the list cannot hold would be changed or cut on the way into the
    // record: the user decides instead, with the text kept for editing.
    const std::string typedUtf8 = typed.toStdString();
    const std::u32string unheld = codec().Unheld(typedUtf8);
    if (!unheld.empty()) {
        ShowPlainMessage(this,
                         QString::fromStdString(UnheldCharactersNote(texts_, codec(), unheld)) +
                             u'\n' + QString::fromStdString(texts_.Note(note::CommentNotAccepted)));
        selectFirstOf(unheld);
        return;
    }
    if (TypedCommentBytes(codec(), typedUtf8) > MaxCommentBytes) {
        ShowPlainMessage(this, QString::fromStdString(CommentLimitNote(texts_, codec())));
        commentEdit->setFocus();
        return;
    }
    typed.replace(u'\n', QStringLiteral("\r\n"));
    commentText_ = joinLines_ ? QString::fromStdString(joinLines_(typed.toStdString())) : typed;
    accept();
}

} // namespace dk

#pragma once

#include "list/TextCodec.h"
#include "texts/LocaleTexts.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace dk {

// The comment dialog: a multi-line edit for the comment of one entry, a note
// line under it, Apply and Cancel. Created once and shown modally; the
// commenting command fills in the exchange texts before showing it and reads
// CommentText after an accepted showing.
class CommentDialog : public QDialog {
    Q_OBJECT

public:
    // Turns the typed text into the one line the comment becomes. The text
    // arrives in UTF-8 with every line break as CR LF; the result is accepted
    // as it is, even when empty.
    using LineJoin = std::function<std::string(std::string_view)>;

    // The size the dialog keeps when its title fits in it.
    static constexpr int BaseWidth = 358;
    static constexpr int EditHeight = 121;

    explicit CommentDialog(const LocaleTexts& texts, QWidget* parent = nullptr);

    // Without one, the text is taken with its line breaks as typed.
    void SetLineJoin(LineJoin join);
    // The code page of the list being commented, which decides what can be
    // typed; null for the default one. It must outlive the showing.
    void SetCodec(const TextCodec* codec) { codec_ = codec; }

    // The entry's present comment on the way in; the accepted text on the way
    // out. The caller empties it after every use.
    void SetCommentText(const QString& text) { commentText_ = text; }
    const QString& CommentText() const { return commentText_; }
    // The caption of the row being commented, which ends the title.
    void SetCommentTarget(const QString& target) { commentTarget_ = target; }
    // The Kind of the entry, 'F' or 'D'; it chooses the title's wording.
    void SetCommentKind(char kind) { commentKind_ = kind; }

    void setVisible(bool visible) override;

protected:
private slots:
    void applyComment();
    void contentsChanged(int position, int removed, int added);

private:
    void prepareToShow();
    void fitTitle();
    void layOut(int width, int noteHeight);
    bool keepWithinLimit(int position, int added);
    void showNotes(bool stoppedAtLimit);
    void selectFirstOf(const std::u32string& characters);
    const TextCodec& codec() const { return codec_ ? *codec_ : *defaultCodec_; }

    const LocaleTexts& texts_;
    LineJoin joinLines_;
    std::unique_ptr<TextCodec> defaultCodec_;
    const TextCodec* codec_ = nullptr;
    QString commentText_;
    QString commentTarget_;
    char commentKind_ = 0;
    bool fillingEdit_ = false;
    bool cutting_ = false;

    QPlainTextEdit* commentEdit;
    QLabel* noteLabel;
    QPushButton* applyButton;
    QPushButton* cancelButton;
};

} // namespace dk

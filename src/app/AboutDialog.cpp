/*
 * Builds the About window's widgets at fixed places in the constructor, fills their texts in the
 * current language in ApplyTexts, and lays them out again each time the window goes from hidden to
 * shown. On that showing, setVisible calls prepareToShow, which sets the version text, sizes every
 * label to its text, derives the window width from the wider of the first two lines, and centres
 * the version, the link and the close button in it. The link is a plain label: the event filter
 * turns a left-button release over it into openLink, which hands the address kept in its tooltip
 * to the replaceable opener.
 */
#include "app/AboutDialog.h"

#include "texts/UserPrompts.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace dk {

namespace {

// Only the width changes from one showing to the next; the height stays fixed in both the
// constructor and prepareToShow.
constexpr int ClientHeight = 184;

QString AboutText(const LocaleTexts& texts, std::int32_t index) {
    return QString::fromStdString(texts.About(index));
}

// The dialog is the parent, so Qt deletes the label with it; only the position is set here, and
// the size comes later from adjustSize.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    return label;
}

} // namespace

// The width of 367 is only a starting size; prepareToShow replaces it at every showing.
AboutDialog::AboutDialog(const LocaleTexts& texts, QWidget* parent)
    : QDialog(parent), texts_(texts),
      openUrl_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(367, ClientHeight);

    separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("separator"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(4, 125, 357, 6);

    closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setGeometry(127, 143, 98, 31);
    closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    QPalette buttonColours = closeButton->palette();
    buttonColours.setColor(QPalette::ButtonText, buttonColours.color(QPalette::Highlight));
    closeButton->setPalette(buttonColours);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    versionLabel = MakeLabel(this, "versionLabel", 113, 16);
    QFont bold = versionLabel->font();
    bold.setBold(true);
    versionLabel->setFont(bold);

    line1Label = MakeLabel(this, "line1Label", 64, 39);

    linkLabel = MakeLabel(this, "linkLabel", 123, 98);
    linkLabel->setCursor(Qt::PointingHandCursor);
    QPalette linkColours = linkLabel->palette();
    linkColours.setColor(QPalette::WindowText, Qt::blue);
    linkLabel->setPalette(linkColours);
    // Routes the link label's events through eventFilter below; without this the link cannot be
    // clicked.
    linkLabel->installEventFilter(this);

    line2Label = MakeLabel(this, "line2Label", 64, 58);
    line3Label = MakeLabel(this, "line3Label", 64, 76);
}

void AboutDialog::ApplyTexts() {
    setWindowTitle(AboutText(texts_, about::Title));
    line1Label->setText(AboutText(texts_, about::Line1));
    line2Label->setText(AboutText(texts_, about::Line2));
    line3Label->setText(AboutText(texts_, about::Line3));
    // openLink reads the address back from the tooltip, so the tooltip must be set here for the
    // link to work.
    linkLabel->setText(AboutText(texts_, about::Link));
    closeButton->setText(AboutText(texts_, about::Close));
    linkLabel->setToolTip(AboutText(texts_, about::Address));
    for (QLabel* label : {line1Label, line2Label, line3Label, linkLabel})
        label->adjustSize();
}

void AboutDialog::SetUrlOpener(UrlOpener opener) {
    openUrl_ = std::move(opener);
}

void AboutDialog::setVisible(bool visible) {
    // Laying out only on the hidden-to-shown change leaves a repeated show alone; the layout runs
    // before QDialog::setVisible so the window is placed at its new width.
    if (visible && !isVisible())
        prepareToShow();
    QDialog::setVisible(visible);
}

// The link is a plain label, so its click is taken from the release of the
// left button over it.
bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == linkLabel && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            linkLabel->rect().contains(mouse->position().toPoint())) {
            openLink();
            // Consumes the release so the label does not also handle it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Qt sizes a window by its client area and only the window manager knows the
// frame, so the width computed here is given to the window itself. Halves are
// whole pixels, rounded toward zero.
void AboutDialog::prepareToShow() {
    ensurePolished(); // the labels measure their texts in the fonts the style gives them
    versionLabel->setText(QStringLiteral("Dorvik.light ") + QString::fromLatin1(VersionText));
    for (QLabel* label : {versionLabel, line1Label, line2Label, line3Label, linkLabel})
        label->adjustSize();

    const int windowWidth =
        std::max(line1Label->width(), line2Label->width()) + line1Label->x() + 80;
    versionLabel->move((windowWidth - 10) / 2 - versionLabel->width() / 2, versionLabel->y());
    linkLabel->move((windowWidth - 10) / 2 - linkLabel->width() / 2, linkLabel->y());
    closeButton->resize(100, closeButton->height());
    // The button is forced to 100 wide just above, so 100 / 2 matches its real half. At width 394
    // this gives 389 / 2 = 194, minus 50, so 144.
    closeButton->move((windowWidth - 5) / 2 - 100 / 2, closeButton->y());
    separator->resize(windowWidth - 25, separator->height());
    setFixedSize(windowWidth, ClientHeight);
    closeButton->setFocus();
}

void AboutDialog::openLink() {
    const QString address = linkLabel->toolTip();
    // Shows the not-opened message followed by the address when no opener is set or the opener
    // returns false.
    if (!openUrl_ || !openUrl_(QUrl(address)))
        ShowPlainMessage(this, QString::fromStdString(texts_.Message(message::PageNotOpened)) +
                                   QStringLiteral(" - ") + address);
}

} // namespace dk

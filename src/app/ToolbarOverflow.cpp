/*
 * Hides the toolbar buttons that run past the toolbar's right edge and lists their actions in the
 * menu of a "»" button. The constructor makes that button as a child of the toolbar and filters
 * the toolbar's events. Each resize or show reruns Arrange, which works only from the buttons'
 * fixed geometries.
 */
#include "app/ToolbarOverflow.h"

#include <QEvent>
#include <QFrame>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

namespace dk {

ToolbarOverflow::ToolbarOverflow(QWidget& toolbar)
    : QObject(&toolbar), toolbar_(toolbar), more_(new QToolButton(&toolbar)),
      menu_(new QMenu(more_)) {
    more_->setObjectName("moreButton");
    more_->setText(QStringLiteral("»"));
    more_->setAutoRaise(true);
    more_->setPopupMode(QToolButton::InstantPopup);
    more_->setMenu(menu_);
    more_->hide();
    toolbar.installEventFilter(this);
}

bool ToolbarOverflow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &toolbar_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Arrange();
    return QObject::eventFilter(watched, event);
}

void ToolbarOverflow::Arrange() {
    const int width = toolbar_.width();
    const int moreWidth = 24;
    bool overflows = false;
    // First pass: room for the "»" button is kept only when some other part reaches the toolbar's
    // width.
    for (const QWidget* part : toolbar_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        overflows = overflows || (part != more_ && part->geometry().right() >= width);
    // The menu is refilled on each arrangement, so it holds only the buttons hidden now.
    menu_->clear();
    const int room = overflows ? width - moreWidth : width;
    for (QWidget* part : toolbar_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (part == more_)
            continue;
        // Example: a width of 500 with overflow leaves room 476, so a button whose right edge is
        // 476 or more is hidden and goes to the menu.
        const bool fits = part->geometry().right() < room;
        part->setVisible(fits);
        if (auto* button = qobject_cast<QToolButton*>(part); button && !fits)
            menu_->addAction(button->defaultAction());
    }
    more_->setGeometry(room, 2, moreWidth, toolbar_.height() - 5);
    more_->setVisible(overflows);
    more_->raise();
}

} // namespace dk

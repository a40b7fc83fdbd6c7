/*
 * Keeps the sort arrow from taking width away from header captions. The label rect is asked for as
 * if the column were unsorted, and the arrow gets a small rect of its own centred on the section's
 * top edge. A caption that is still too wide is elided at its end before the base style paints it.
 * Every other element passes through to QProxyStyle unchanged.
 */
#include "browse/HeaderLabelStyle.h"

#include <QStyleOptionHeader>
#include <algorithm>

namespace dk {

void HeaderLabelStyle::drawControl(ControlElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (element != CE_HeaderLabel || !header) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The label's rect is what the section leaves once the arrow has its room.
    QStyleOptionHeader cut = *header;
    int room = header->rect.width();
    if (!header->icon.isNull())
        room -= pixelMetric(PM_SmallIconSize, header, widget) +
                pixelMetric(PM_HeaderMargin, header, widget);
    cut.text = header->fontMetrics.elidedText(header->text, Qt::ElideRight, room);
    QProxyStyle::drawControl(element, &cut, painter, widget);
}

QRect HeaderLabelStyle::subElementRect(SubElement element, const QStyleOption* option,
                                       const QWidget* widget) const {
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (!header || (element != SE_HeaderLabel && element != SE_HeaderArrow))
        return QProxyStyle::subElementRect(element, option, widget);
    if (element == SE_HeaderLabel) {
        QStyleOptionHeader unsorted = *header;
        unsorted.sortIndicator = QStyleOptionHeader::None;
        return QProxyStyle::subElementRect(element, &unsorted, widget);
    }
    const QRect section = header->rect;
    // Example: a 24-pixel section gives an 8 by 5 arrow; up to 23 pixels the width stays 7, giving
    // 7 by 4.
    const int width = std::max(7, section.height() / 3);
    return {section.center().x() - width / 2, section.top() + 1, width, width / 2 + 1};
}

} // namespace dk

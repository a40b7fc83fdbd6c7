#include "browse/HeaderLabelStyle.h"

#include <QStyleOptionHeader>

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

} // namespace dk

#pragma once

#include <QProxyStyle>

namespace dk {

// The detail list header's style: a caption wider than the room its section
// leaves beside the sort arrow is cut at its end ("Размер, Кб…"), where the
// style would clip it, right-aligned, at the section's left edge.
class HeaderLabelStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

} // namespace dk

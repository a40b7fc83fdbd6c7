#pragma once

#include <QProxyStyle>

namespace dk {

// The detail list header's style. The sort arrow sits above the caption,
// centred, so a sorted column keeps its caption's whole width ("Размер,
// Кбайт", not "Размер, Кб…"); a caption wider than its section is cut at its
// end, where the style would clip it, right-aligned, at the section's left
// edge.
class HeaderLabelStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
};

} // namespace dk

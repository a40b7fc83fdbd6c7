#include "app/ApplicationLook.h"

#include "browse/FileIcons.h"

#include <QApplication>
#include <QFont>

namespace dk {

void UseApplicationLook() {
    // The layout is measured for a small 8-point sans-serif face of Arial's
    // proportions; the font system substitutes when it is not installed.
    QFont small(QStringLiteral("Liberation Sans"), 8);
    small.setStyleHint(QFont::SansSerif);
    QApplication::setFont(small);
    FileIcons::UseFallbackIconTheme();
}

} // namespace dk

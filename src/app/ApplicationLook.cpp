#include "app/ApplicationLook.h"

#include "browse/FileIcons.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

namespace dk {

void UseApplicationLook() {
    // The layout is measured for a small 8-point sans-serif face of Arial's
    // proportions; the font system substitutes when it is not installed.
    QFont small(QStringLiteral("Liberation Sans"), 8);
    small.setStyleHint(QFont::SansSerif);
    QApplication::setFont(small);
    FileIcons::UseFallbackIconTheme();
    // The icon installed into the hicolor theme; run from the build folder
    // the windows have none.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("dorvik-light")));
}

} // namespace dk

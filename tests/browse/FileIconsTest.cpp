// File type icons on a desktop that names no icon theme, as the offscreen
// platform is: each common type still gets a picture of its own.
#include "browse/FileIcons.h"

#include <QImage>
#include <gtest/gtest.h>

namespace dk {
namespace {

QImage Picture(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool HasVisiblePixels(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

TEST(FileIcons, CommonFileTypesGetTheirOwnIconsWithoutADesktopTheme) {
    FileIcons::UseFallbackIconTheme();
    FileIcons icons;
    const QImage generic = Picture(icons.Icon({RowIcon::Source::GenericFile, {}}));
    for (const char* extension : {".png", ".jpg", ".mp3", ".avi", ".zip", ".pdf", ".html"}) {
        EXPECT_TRUE(icons.HasFileTypeIcon(extension)) << extension;
        const QImage picture = Picture(icons.Icon({RowIcon::Source::FileType, extension}));
        EXPECT_FALSE(picture.isNull()) << extension;
        EXPECT_TRUE(HasVisiblePixels(picture)) << extension;
        EXPECT_NE(picture, generic) << extension;
    }
    // The generic icon is a picture too, not an empty square.
    EXPECT_TRUE(HasVisiblePixels(generic));
}

} // namespace
} // namespace dk

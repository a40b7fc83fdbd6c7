// main() of the window tests: a QApplication on the offscreen platform, then
// GoogleTest. QTest's mouse and key functions work without QTest's own main.
// The application gets the program's own font and icon theme, so the windows
// measure and draw as in the program.
#include "app/ApplicationLook.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    dk::UseApplicationLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

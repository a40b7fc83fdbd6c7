// main() of the window tests: a QApplication on the offscreen platform, then
// GoogleTest. QTest's mouse and key functions work without QTest's own main.
// What the window remembers goes to a settings folder of the run's own, never
// to the user's. The application gets the program's own font and icon theme,
// so the windows measure and draw as in the program.
#include "app/ApplicationLook.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    // A screen of a small laptop's size, the same on every machine.
    QFile screen(folder.filePath("screen.json"));
    if (!screen.open(QIODevice::WriteOnly) ||
        screen.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0,
                         "width": 1366, "height": 850, "logicalDpi": 96}]})") < 0)
        return 1;
    screen.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen.fileName()));
    QApplication application(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QApplication::setOrganizationName("Dorvik");
    QApplication::setApplicationName("Dorvik.light");
    dk::UseApplicationLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

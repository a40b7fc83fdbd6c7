// dorvik-light: the list viewer's window.
#include "app/AboutDialog.h"
#include "app/ApplicationLook.h"
#include "app/CommandLine.h"
#include "app/InterfaceLanguage.h"
#include "app/MainWindow.h"
#include "app/ScreenshotPrompts.h"
#include "list/TemporaryFolder.h"
#include "texts/LocaleTexts.h"
#include "texts/UserPrompts.h"

#include <QApplication>
#include <QFile>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    // --help and --version answer before Qt starts: they need no display.
    // Qt's own options (-platform, -style) read here as unknown ones, which
    // does not matter for these two.
    {
        const dk::StartupOptions early = dk::ParseStartupOptions(argc, argv);
        if (early.Help) {
            std::fputs(dk::StartupHelp, stdout);
            return 0;
        }
        if (early.Version) {
            std::printf("dorvik-light %s\n", dk::VersionText);
            return 0;
        }
    }

    // A write past the file-size limit (ulimit -f) then fails with EFBIG and
    // the command reports it as a failed write; the signal would end the
    // program, and the unsaved marks and comments with it.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    dk::RemoveStaleTemporaryFolders();
    QApplication::setApplicationName(dk::ApplicationTitle);
    // Where the window's remembered size and places are kept.
    QApplication::setOrganizationName("Dorvik");
    // The desktop entry's name: window managers and docks match the window
    // to the installed entry and its icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("dorvik-light"));

    // argv as QApplication leaves it, without the options Qt took for itself.
    const dk::StartupOptions options = dk::ParseStartupOptions(argc, argv);
    if (!options.Error.empty()) {
        std::fprintf(stderr, "dorvik-light: %s\n%s", options.Error.c_str(), dk::StartupSynopsis);
        return 2;
    }
    if (!options.Encoding.empty()) {
        std::unique_ptr<dk::TextCodec> codec;
        const auto known = dk::TextCodec::Create(options.Encoding, codec);
        if (!known.Done()) {
            std::fprintf(stderr, "dorvik-light: %s\n", known.Detail.c_str());
            return 2;
        }
    }
    dk::UseApplicationLook();
    dk::UseInterfaceLanguage(options.Language);

    // A run that only takes a picture has nobody to answer a message box:
    // its messages go to the standard error, and it fails.
    dk::ScreenshotPrompts screenshotPrompts;
    dk::MainWindow window(options, options.Screenshot.empty() ? nullptr : &screenshotPrompts);
    window.show();
    if (options.Screenshot.empty())
        return QApplication::exec();

    // Render the window once the list is open, and stop.
    QApplication::processEvents();
    QApplication::processEvents();
    if (screenshotPrompts.Failed())
        return 1;
    if (!window.grab().save(QFile::decodeName(QByteArray::fromStdString(options.Screenshot)))) {
        std::fprintf(stderr, "dorvik-light: cannot write %s\n", options.Screenshot.c_str());
        return 1;
    }
    return 0;
}
